#include "engine/text/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumora::engine {

namespace {

// A finite, non-zero value as significant digits d1 d2 ... dn and an exponent: value =
// 0.d1d2...dn * 10^(exponent+1), i.e. d1 is the digit of 10^exponent.
struct Digits {
  bool negative = false;
  std::string digits;  // no leading zero; may be empty after rounding to nothing
  int exponent = 0;
};

// The exact decimal expansion, long enough that rounding it decides like the real value.
Digits ExactDigits(double value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(value));
  Digits d;
  d.negative = std::signbit(value);
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  return d;
}

// Keeps `count` significant digits (count may be <= 0: everything rounds into one new
// leading digit or away), rounding the midpoint away from zero.
void RoundTo(Digits& d, int count) {
  if (count < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<std::size_t>(count) >= d.digits.size()) return;
  const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

char DigitAt(const Digits& d, int power) {
  const int index = d.exponent - power;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  decimals = std::max(decimals, 0);
  std::string out;
  Digits d;
  if (value != 0.0) {
    d = ExactDigits(value);
    RoundTo(d, 15);
    // Keep the digits down to 10^-decimals.
    RoundTo(d, d.exponent + decimals + 1);
  }
  if (d.digits.empty()) d.exponent = 0;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  for (int power = std::max(d.exponent, 0); power >= 0; --power) out.push_back(DigitAt(d, power));
  if (decimals > 0) {
    out.push_back('.');
    for (int power = -1; power >= -decimals; --power) out.push_back(DigitAt(d, power));
  }
  return out;
}

std::string FormatGeneral(double value, int significantDigits) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0.0) return "0";
  significantDigits = std::max(significantDigits, 1);
  Digits d = ExactDigits(value);
  RoundTo(d, significantDigits);
  std::string out = d.negative ? "-" : "";
  if (d.exponent > -5 && d.exponent < significantDigits) {
    for (int power = std::max(d.exponent, 0); power >= 0; --power) {
      out.push_back(DigitAt(d, power));
    }
    const int lowest = d.exponent - static_cast<int>(d.digits.size()) + 1;
    if (lowest < 0) {
      out.push_back('.');
      for (int power = -1; power >= lowest; --power) out.push_back(DigitAt(d, power));
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                std::abs(d.exponent));
  return out + exponent;
}

}  // namespace lumora::engine

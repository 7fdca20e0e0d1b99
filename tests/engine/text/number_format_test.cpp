/*
 * Checks number formatting with a fixed count of decimals and in a general form that switches to
 * an exponent for very large or small values. Tables of value and exact text pin down rounding,
 * signs and the switch points, and the last test repeats a few under another locale.
 */
#include "engine/text/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace lumora::engine {
namespace {

TEST(NumberFormatTest, OneDecimalPattern) {
  struct Case {
    double value;
    const char* text;
  };
  // The value 0.35 is stored slightly below 0.35, so rounding the stored number would give 0.3;
  // rounding its printed digits gives 0.4. A result that rounds to zero loses its minus sign.
  const Case cases[] = {
      {0.0, "0.0"},     {12.0, "12.0"},
      {2.25, "2.3"},                    // midpoint away from zero
      {-2.25, "-2.3"},  {0.35, "0.4"},  // as it prints, not as stored
      {1.04999, "1.0"}, {9.96, "10.0"},
      {-0.04, "0.0"},  // no "-0.0"
      {-0.05, "-0.1"},  {1234567.89, "1234567.9"},
      {0.001, "0.0"},   {1e20, "100000000000000000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, 1), c.text) << c.value;
  }
  EXPECT_EQ(FormatFixed(3.14159, 0), "3");
  EXPECT_EQ(FormatFixed(0.0096, 2), "0.01");
  EXPECT_EQ(FormatFixed(std::nan(""), 1), "NaN");
}

TEST(NumberFormatTest, GeneralFormatOfFloats) {
  struct Case {
    float value;
    const char* text;
  };
  // Floats keep at most seven significant digits and drop trailing zeros. Plain notation covers
  // 0.0001 up to below 10000000; outside that an exponent of at least two digits appears.
  const Case cases[] = {
      {0.0f, "0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {12.34f, "12.34"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {10000000.0f, "1E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {0.000012345f, "1.2345E-05"},
      {999999.94f, "999999.9"},
      {9999999.0f, "9999999"},
      {std::nextafter(2.0f, 0.0f), "2"},  // 1.99999988: the carry runs through
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
  }
}

TEST(NumberFormatTest, GeneralFormatOfDoubles) {
  // Fifteen digits for doubles: ten before the point leave five after it, and the stray last
  // digits of 0.1 + 0.2 vanish.
  EXPECT_EQ(FormatDouble(1734458068.1234567), "1734458068.12346");
  EXPECT_EQ(FormatDouble(1734458068.0), "1734458068");
  EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.3");
}

TEST(NumberFormatTest, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, where one is installed; the C.UTF-8 fallback still checks
  // that switching locales changes nothing.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the returned text. The checks below use
  // EXPECT, so a failure still reaches the line that restores the locale.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
  EXPECT_EQ(FormatFixed(1.25, 1), "1.3");
  EXPECT_EQ(FormatFloat(1234.5f), "1234.5");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace lumora::engine

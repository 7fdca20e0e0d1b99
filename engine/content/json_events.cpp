#include "engine/content/json_events.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace lumora::engine {

namespace {

using Sax = nlohmann::json_sax<nlohmann::json>;
constexpr std::size_t kUnknownSize = std::numeric_limits<std::size_t>::max();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class EventReader {
 public:
  EventReader(std::string_view text, Sax& sax)
      : p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

  bool Run() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    if (!Value()) return false;
    while (!open_.empty()) {
      // After a member or an element of the innermost open container.
      SkipSpace();
      if (p_ == end_) return false;
      const char c = *p_++;
      const bool inObject = open_.back() == '{';
      if (c == ',') {
        if ((inObject && !Key()) || !Value()) return false;
      } else if (c == (inObject ? '}' : ']')) {
        open_.pop_back();
        if (!(inObject ? sax_.end_object() : sax_.end_array())) return false;
      } else {
        return false;
      }
    }
    SkipSpace();
    // The library takes a NUL byte outside a string for the end of the text.
    return p_ == end_ || *p_ == '\0';
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // One value; a container is opened (and closed at once when empty), its contents follow.
  bool Value() {
    for (;;) {
      SkipSpace();
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '{') {
        ++p_;
        if (!sax_.start_object(kUnknownSize)) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == '}') return ++p_, sax_.end_object();
        open_.push_back('{');
        if (!Key()) return false;
      } else if (c == '[') {
        ++p_;
        if (!sax_.start_array(kUnknownSize)) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == ']') return ++p_, sax_.end_array();
        open_.push_back('[');
      } else {
        return Scalar();
      }
    }
  }

  bool Key() {
    SkipSpace();
    if (p_ == end_ || *p_ != '"' || !String() || !sax_.key(text_)) return false;
    SkipSpace();
    return p_ != end_ && *p_++ == ':';
  }

  bool Scalar() {
    switch (*p_) {
      case '"':
        return String() && sax_.string(text_);
      case 't':
        return Literal("true") && sax_.boolean(true);
      case 'f':
        return Literal("false") && sax_.boolean(false);
      case 'n':
        return Literal("null") && sax_.null();
      default:
        return Number();
    }
  }

  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  void Digits() {
    while (p_ != end_ && IsDigit(*p_)) ++p_;
  }

  bool Number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) return false;
    if (*p_++ != '0') Digits();
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      Digits();
      integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      Digits();
      integral = false;
    }
    // Integers that do not fit 64 bits are read as doubles, as the library does.
    if (integral && negative) {
      std::int64_t v = 0;
      if (std::from_chars(start, p_, v).ec == std::errc{}) return sax_.number_integer(v);
    } else if (integral) {
      std::uint64_t v = 0;
      if (std::from_chars(start, p_, v).ec == std::errc{}) return sax_.number_unsigned(v);
    }
    text_.assign(start, p_);
    double v = 0;
    if (std::from_chars(start, p_, v).ec != std::errc{}) {
      // Beyond a double's range: a tiny value rounds to zero, a huge one is refused.
      if (!Tiny(start + (negative ? 1 : 0), p_)) return false;
      v = negative ? -0.0 : 0.0;
    }
    return sax_.number_float(v, text_);
  }

  // Whether a well-formed unsigned number that is out of a double's range is below 1: the
  // power of ten of its first significant digit, plus its exponent, is negative.
  static bool Tiny(const char* p, const char* end) {
    long long power = -1;
    bool significant = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        if (!significant) power = -1;
        for (++p; p != end && IsDigit(*p); ++p) {
          if (significant) continue;
          if (*p != '0') significant = true;
          if (!significant) --power;
        }
        break;
      }
      if (*p != '0') significant = true;
      if (significant) ++power;
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
      for (; p != end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
    }
    return power + (negativeExponent ? -exponent : exponent) < 0;
  }

  // A string (at its opening quote) into text_: escapes decoded, UTF-8 checked.
  bool String() {
    ++p_;
    text_.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++p_;
      }
      text_.append(run, p_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') return ++p_, true;
      if (c < 0x20) return false;
      if (!(c == '\\' ? Escape() : Utf8Sequence(c))) return false;
    }
  }

  bool Utf8Sequence(unsigned char lead) {
    int follow = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead == 0xE0) {
      follow = 2, low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      follow = 2;
    } else if (lead == 0xED) {
      follow = 2, high = 0x9F;
    } else if (lead == 0xF0) {
      follow = 3, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      follow = 3;
    } else if (lead == 0xF4) {
      follow = 3, high = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= follow) return false;
    for (int i = 1; i <= follow; ++i) {
      const auto c = static_cast<unsigned char>(p_[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    text_.append(p_, static_cast<std::size_t>(follow + 1));
    p_ += follow + 1;
    return true;
  }

  bool Escape() {
    ++p_;
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
        return text_ += '"', true;
      case '\\':
        return text_ += '\\', true;
      case '/':
        return text_ += '/', true;
      case 'b':
        return text_ += '\b', true;
      case 'f':
        return text_ += '\f', true;
      case 'n':
        return text_ += '\n', true;
      case 'r':
        return text_ += '\r', true;
      case 't':
        return text_ += '\t', true;
      case 'u':
        return CodePoint();
      default:
        return false;
    }
  }

  bool Hex4(std::uint32_t& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      std::uint32_t digit = 0;
      if (IsDigit(c)) {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      out = out * 16 + digit;
    }
    return true;
  }

  // After "\u": one code point, or a surrogate pair written as two escapes.
  bool CodePoint() {
    std::uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      std::uint32_t low = 0;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    auto put = [&](std::uint32_t byte) { text_ += static_cast<char>(byte); };
    if (cp < 0x80) {
      put(cp);
    } else if (cp < 0x800) {
      put(0xC0 | (cp >> 6));
      put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      put(0xE0 | (cp >> 12));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    } else {
      put(0xF0 | (cp >> 18));
      put(0x80 | ((cp >> 12) & 0x3F));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    }
    return true;
  }

  const char* p_;
  const char* end_;
  Sax& sax_;
  std::string text_;        // the string, key or number just read
  std::vector<char> open_;  // '{' or '[' for each open container
};

}  // namespace

bool ReadJsonEvents(std::string_view text, Sax& sax) { return EventReader(text, sax).Run(); }

}  // namespace lumora::engine

#include "engine/content/json_events.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace lumora::engine {

namespace {

using Sax = nlohmann::json_sax<nlohmann::json>;
constexpr std::size_t kUnknownSize = std::numeric_limits<std::size_t>::max();

// RapidJSON turns a lone surrogate escape ("\uD83D") into bytes that are not UTF-8; the
// library refuses such text, so decoded strings are checked once more.
bool IsUtf8(const char* s, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    if (len == 0 || i + len > n) return false;
    std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// RapidJSON's reader, translated into the JSON library's SAX events: RapidJSON tokenizes
// without keeping a copy of every character (which the library's own lexer does, for its
// messages), and that is most of the cost of reading a scene file.
class Adapter {
 public:
  explicit Adapter(Sax& sax) : sax_(sax) {}

  bool Null() { return sax_.null(); }
  bool Bool(bool b) { return sax_.boolean(b); }
  // Numbers arrive as their text and are converted here the way the library converts them:
  // an integer with a minus sign is signed (even "-0"), without one unsigned, one too large
  // for 64 bits a double; a double that overflows is refused.
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    const char* end = s + n;
    const bool integer =
        std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
    if (integer && *s == '-') {
      std::int64_t v = 0;
      if (std::from_chars(s, end, v).ec == std::errc()) return sax_.number_integer(v);
    } else if (integer) {
      std::uint64_t v = 0;
      if (std::from_chars(s, end, v).ec == std::errc()) return sax_.number_unsigned(v);
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(s, end, d);
    if (ec == std::errc::result_out_of_range) {
      // Too small underflows to zero, as strtod does, and so does a zero mantissa with any
      // exponent ("0e999"); too large is refused.
      const char* e = std::find_if(s, end, [](char c) { return c == 'e' || c == 'E'; });
      const bool zero = std::all_of(s, e, [](char c) { return c == '-' || c == '0' || c == '.'; });
      if (!zero && (e == end || e + 1 == end || e[1] != '-')) return false;
      d = *s == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != end) {
      return false;
    }
    text_.assign(s, n);
    return sax_.number_float(d, text_);
  }
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (!IsUtf8(s, n)) return false;
    text_.assign(s, n);
    return sax_.string(text_);
  }
  bool StartObject() { return sax_.start_object(kUnknownSize); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (!IsUtf8(s, n)) return false;
    text_.assign(s, n);
    return sax_.key(text_);
  }
  bool EndObject(rapidjson::SizeType) { return sax_.end_object(); }
  bool StartArray() { return sax_.start_array(kUnknownSize); }
  bool EndArray(rapidjson::SizeType) { return sax_.end_array(); }

 private:
  Sax& sax_;
  std::string text_;
};

}  // namespace

bool ReadJsonEvents(std::string_view text, Sax& sax, const std::function<Sax&()>& restart) {
  // The library skips a leading byte order mark; RapidJSON's plain streams do not.
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  rapidjson::MemoryStream stream(text.data(), text.size());
  Adapter adapter(sax);
  rapidjson::Reader reader;
  // Iterative: deep nesting cannot exhaust the call stack. Encoding checked: strings must be
  // valid UTF-8, as the library requires.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |
                              rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, adapter);
  if (result.Code() == rapidjson::kParseErrorNumberTooBig && restart) {
    return nlohmann::json::sax_parse(text, &restart());
  }
  return !result.IsError();
}

}  // namespace lumora::engine

/*
 * Checks ReadJsonEvents against the SAX parser of nlohmann::json by giving both the same texts.
 * EventLog turns each callback into a short token, so two event streams can be compared as plain
 * strings. Both readers must agree on whether a text is accepted, and for accepted texts the logs
 * must be equal as well. A separate test covers nesting deep enough to break a reader that
 * recurses.
 */
#include "engine/content/json_events.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <string_view>

namespace lumora::engine::testing {
namespace {

using namespace std::literals;

// Writes every event down, so the two readers can be compared event for event.
class EventLog final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Each event is followed by a space: `[1, -2]` gives "[ u1 i-2 ] ".
  std::string log;

  bool null() override { return Put("null"); }
  bool boolean(bool v) override { return Put(v ? "true" : "false"); }
  // The prefixes i and u record which callback was used, not just the number. Both readers must
  // call a number signed or unsigned alike: 3 is logged as "u3" and -2 as "i-2".
  bool number_integer(number_integer_t v) override { return Put("i" + std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Put("u" + std::to_string(v)); }
  bool number_float(number_float_t v, const string_t&) override {
    char buffer[40];
    // Seventeen significant digits tell any two different doubles apart, so a result that is off
    // in the last bit shows up. The longest output, such as -1.7976931348623157e+308, has 24
    // characters and fits the buffer with its prefix and terminator. The number's spelling in the
    // source, passed as the second argument, is not compared.
    std::snprintf(buffer, sizeof buffer, "f%.17g", v);
    return Put(buffer);
  }
  // dump() puts the text in quotes and escapes it, so a quote or control character inside a string
  // cannot be mistaken for the end of a token. It also throws on invalid UTF-8, so a reader that
  // let such bytes through would not pass unnoticed.
  bool string(string_t& v) override { return Put("s" + nlohmann::json(v).dump()); }
  bool binary(binary_t&) override { return Put("binary"); }
  // The element count is ignored here and for arrays, since JSON text does not give it at the
  // opening bracket.
  bool start_object(std::size_t) override { return Put("{"); }
  bool key(string_t& k) override { return Put("k" + nlohmann::json(k).dump()); }
  bool end_object() override { return Put("}"); }
  bool start_array(std::size_t) override { return Put("["); }
  bool end_array() override { return Put("]"); }
  // sax_parse returns this result, so false is what makes a refused text count as not accepted.
  // Position and wording are not logged, because the two readers need not agree on them.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Returns true for each event, because false from a callback would stop the parse early.
  bool Put(const std::string& event) {
    log += event;
    log += ' ';
    return true;
  }
};

// Each text is accepted or refused as the library's parser does, with the same events.
constexpr std::string_view kTexts[] = {"0\0\0\0"sv,
                                       "[1]\0x"sv,
                                       "[1\0]"sv,
                                       "\0"sv,
                                       "\"a\0\""sv,
                                       "tru\0"sv,
                                       "[1,\0 2]"sv,
                                       "",
                                       " ",
                                       "{}",
                                       "[]",
                                       " [ ] ",
                                       "{\"a\": [1, -2, 3.5, true, false, null, \"x\"]}",
                                       "{\"a\": 1, \"a\": 2}",
                                       "[[[[]]], {}]",
                                       "{\"a\" 1}",
                                       "{\"a\": 1,}",
                                       "[1,]",
                                       "[,1]",
                                       "{,}",
                                       "{1: 2}",
                                       "[1 2]",
                                       "[1] [2]",
                                       "[1] x",
                                       "]",
                                       "[",
                                       "{\"a\": 1",
                                       "\"top\"",
                                       "3",
                                       "-0",
                                       "-",
                                       "01",
                                       "1.",
                                       ".5",
                                       "+1",
                                       "1e",
                                       "1e+",
                                       "1E-2",
                                       "2.5e3",
                                       "-12.75e-1",
                                       "1e400",
                                       "-1e400",
                                       "1e-400",
                                       "-1e-400",
                                       "0.00012e-400",
                                       "123.45e306",
                                       "1.7976931348623159e308",
                                       "2.4e-324",
                                       "2.5e-324",
                                       "0.0000000001e-320",
                                       "1e99999999999999999999",
                                       "-1e-99999999999999999999",
                                       "0.1e309",
                                       "18446744073709551615",
                                       "18446744073709551616",
                                       "-9223372036854775808",
                                       "-9223372036854775809",
                                       "0.1",
                                       "123456789012345678901234567890",
                                       "tru",
                                       "truex",
                                       "nul",
                                       "[true, fals]",
                                       "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
                                       "\"\\x\"",
                                       "\"\\u0041\\u00e9\\u20ac\"",
                                       "\"\\u0000\"",
                                       "\"\\uD83D\\uDE00\"",
                                       "\"\\uD83D\"",
                                       "\"\\uD83Dx\"",
                                       "\"\\uDE00\"",
                                       "\"\\uD83D\\u0041\"",
                                       "\"\\u12G4\"",
                                       "\"\\u12\"",
                                       "\"tab\there\"",
                                       "\"new\nline\"",
                                       "\"\xC3\xA9\"",
                                       "\"\xE2\x82\xAC\"",
                                       "\"\xF0\x9F\x98\x80\"",
                                       "\"\xC0\x80\"",
                                       "\"\xC3\"",
                                       "\"\xE0\x80\x80\"",
                                       "\"\xED\xA0\x80\"",
                                       "\"\xF4\x90\x80\x80\"",
                                       "\"\xF5\x80\x80\x80\"",
                                       "\"\x80\"",
                                       "\"\x7F\"",
                                       "\xEF\xBB\xBF{}",
                                       "\xEF\xBB{}",
                                       " \xEF\xBB\xBF{}",
                                       "\"open",
                                       "[1]\n\t\r ",
                                       "[1]\v",
                                       "{\"a\":{\"b\":{\"c\":[{\"d\":[]}]}}}",
                                       "/* note */ {}",
                                       "{} // note",
                                       "[nan]",
                                       "[Infinity]",
                                       "['a']",
                                       "[\"\\u00\"]",
                                       "0e999",
                                       "-0.0e400"};

// Many texts sit right at a limit. 18446744073709551615 is the largest unsigned 64-bit value and
// is logged as an integer; one more no longer fits, so it arrives as a double and is logged as
// "f1.8446744073709552e+19". The signed minimum and the number just below it form the same kind of
// pair.
TEST(JsonEventsTest, ReadsTextAsTheLibraryParserDoes) {
  // The texts written with the sv suffix carry their full length, so the zero bytes in them reach
  // both readers. A plain literal would end at its first zero byte when turned into a string_view.
  for (std::string_view text : kTexts) {
    // Names the failing text in the test output. Some texts hold broken UTF-8, on which a default
    // dump() would throw; the replace handler substitutes those bytes, and zero bytes come out
    // escaped.
    SCOPED_TRACE(nlohmann::json(std::string(text))
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    EventLog library;
    // Held in an optional so that the callback below can start over: emplace destroys the log,
    // builds an empty one in the same place and returns it. Events written before such a restart
    // are dropped, and only those after the last one are compared.
    std::optional<EventLog> ours(std::in_place);
    // The library's verdict is the reference. No expected result is stored with the texts, so a
    // new text needs no more than its own line in the table.
    const bool accepted = nlohmann::json::sax_parse(text, &library);
    EXPECT_EQ(
        ReadJsonEvents(text, *ours,
                       [&]() -> nlohmann::json_sax<nlohmann::json>& { return ours.emplace(); }),
        accepted);
    // For a refused text the readers may notice the fault after a different number of events, so
    // only their verdicts must match.
    if (accepted) EXPECT_EQ(ours->log, library.log);
  }
}

TEST(JsonEventsTest, DeepNestingDoesNotExhaustTheStack) {
  // 200000 arrays, one inside the other. A reader that used a call frame for each level would run
  // out of stack long before the innermost one.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EventLog log;
  EXPECT_TRUE(ReadJsonEvents(deep, log));
  // Dropping the first character leaves 199999 opening brackets for 200000 closing ones. The fault
  // is the very last character, so the reader must keep its count right through the full depth to
  // refuse the text. The log still holds the events of the first call, which does not matter
  // because it is not examined.
  EXPECT_FALSE(ReadJsonEvents(deep.substr(1), log));
}

}  // namespace
}  // namespace lumora::engine::testing

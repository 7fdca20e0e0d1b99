/*
 * Turns a run's printed host calls into analytics reports and compares them with the sequence a
 * test expects. TrackingCallsIn parses stdout into TrackingCall values with their payload order
 * kept; ReportsAre then pairs these by position with the ExpectedReport values that Page and Event
 * build. Mismatch judges each pair and returns the first reason it finds, with an empty string
 * meaning a match. EventsReported is the looser check, counting one event id wherever it occurs.
 */
#include "tracking_calls.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lumora::testing {

namespace {

// Every member a report may carry, in the order the module writes them.
constexpr const char* kMemberOrder[] = {
    "event",           "screen_id",       "lens_id",
    "lens_name",       "link_tag",        "source",
    "component_type",  "camera_effect",   "challenge_duration",
    "reward_duration", "screen_duration", "timestamp",
    "non_interaction", "platform",        "implementation_provider",
    "partner_name",    "page_hostname",   "page_type"};

int OrderOf(const std::string& key) {
  const auto* at = std::find(std::begin(kMemberOrder), std::end(kMemberOrder), key);
  return at == std::end(kMemberOrder) ? -1 : static_cast<int>(at - std::begin(kMemberOrder));
}

// The whole text has to parse as a number above zero, so "0", "1.5s" and an empty string all fail.
bool IsSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && value > 0;
}

using Members = std::vector<std::pair<std::string, std::string>>;

// The value of the member `key`, or null.
const std::string* Find(const Members& members, const std::string& key) {
  for (const auto& member : members) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

std::string Describe(const TrackingCall& call) {
  std::ostringstream out;
  out << (call.page ? "page " : "event ") << '"' << call.id << "\" {";
  for (const auto& [key, value] : call.payload) out << ' ' << key << '=' << value;
  out << " }";
  return out.str();
}

// Why `call` is not `want`, or empty.
std::string Mismatch(const TrackingCall& call, const ExpectedReport& want) {
  if (call.page != want.page || call.id != want.id) return "it is another report";
  // A page's "event" member is the fixed word "Screen", whereas an event repeats its own id there.
  Members expected = {{"event", want.page ? "Screen" : want.id}};
  expected.insert(expected.end(), want.fields.begin(), want.fields.end());
  expected.insert(expected.end(), {{"platform", "android"},
                                   {"implementation_provider", "Trevik"},
                                   {"partner_name", "Norvane"}});
  int last = -1;
  for (const auto& [key, value] : call.payload) {
    const int order = OrderOf(key);
    if (order < 0) return "it has an unknown member \"" + key + "\"";
    // Using <= rejects a repeated member as well as a misplaced one: "screen_id" twice gives 1 <=
    // 1. Gaps are fine, since optional members may be absent.
    if (order <= last) return "\"" + key + "\" is out of order";
    last = order;
  }
  for (const auto& [key, value] : expected) {
    const std::string* got = Find(call.payload, key);
    if (!got) return "\"" + key + "\" is missing";
    if (value == kAnySeconds ? !IsSeconds(*got) : *got != value)
      return "\"" + key + "\" is \"" + *got + "\", not \"" + value + "\"";
  }
  // The reverse pass catches members nobody listed. A page's two closing members are let through
  // here because their values get their own checks below.
  for (const auto& [key, value] : call.payload) {
    const bool pageMember = want.page && (key == "page_hostname" || key == "page_type");
    if (!Find(expected, key) && !pageMember)
      return "it carries \"" + key + "\" = \"" + value + "\"";
  }
  if (want.page) {
    // A page view names its page in "screen_id" too, and ends with the sponsor's page.
    const std::size_t n = call.payload.size();
    // The size test comes first because n - 2 is unsigned and would wrap for a shorter payload; it
    // also makes payload[1] below valid.
    if (n < 2 || call.payload[n - 2].first != "page_hostname" || call.payload[n - 2].second.empty())
      return "a page's \"page_hostname\" is missing or empty";
    if (call.payload[n - 1] != std::pair<std::string, std::string>{"page_type", "norvane_page"})
      return "a page's \"page_type\" is not \"norvane_page\"";
    if (call.payload[1] != std::pair<std::string, std::string>{"screen_id", call.id})
      return "a page's \"screen_id\" is not its id";
  }
  return {};
}

}  // namespace

std::vector<TrackingCall> TrackingCallsIn(const std::string& out) {
  std::vector<TrackingCall> calls;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Matches the start of the line only, a prefix that page and event calls share; other output
    // is skipped before any parsing.
    if (line.rfind("{\"call\":\"OnTracking", 0) != 0) continue;
    const auto host = nlohmann::json::parse(line, nullptr, false);
    if (host.is_discarded() || host["args"].size() != 2) continue;
    TrackingCall call;
    call.page = host["call"] == "OnTrackingPage";
    call.id = host["args"][0].get<std::string>();
    // The second argument is a string holding JSON, hence a second parse. ordered_json keeps the
    // members as written; plain json would sort them and defeat the order check.
    const auto payload =
        nlohmann::ordered_json::parse(host["args"][1].get<std::string>(), nullptr, false);
    // A payload that is not an object still yields a call, with no members, so Mismatch reports
    // "event" as missing instead of the call vanishing.
    if (payload.is_object()) {
      for (const auto& [key, value] : payload.items()) {
        // Non-string values are kept as their JSON text, so the number 1 and the string "1"
        // compare equal.
        call.payload.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
      }
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

int EventsReported(const std::vector<TrackingCall>& calls, const std::string& id) {
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [&id](const TrackingCall& c) { return !c.page && c.id == id; }));
}

ExpectedReport Page(std::string id, std::vector<std::pair<std::string, std::string>> fields) {
  return {true, std::move(id), std::move(fields)};
}

ExpectedReport Event(std::string id, std::vector<std::pair<std::string, std::string>> fields) {
  return {false, std::move(id), std::move(fields)};
}

::testing::AssertionResult ReportsAre(const std::vector<TrackingCall>& actual,
                                      const std::vector<ExpectedReport>& expected) {
  // Shared positions are compared first, so a wrong report is named before a difference in length.
  // With 3 actual and 2 expected, common is 2 and report 3 is the unexpected one.
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string why = Mismatch(actual[i], expected[i]);
    if (!why.empty()) {
      return ::testing::AssertionFailure()
             << "report " << i + 1 << ", " << Describe(actual[i]) << ", is not the expected "
             << (expected[i].page ? "page \"" : "event \"") << expected[i].id << "\": " << why;
    }
  }
  if (actual.size() > common)
    return ::testing::AssertionFailure()
           << "an unexpected report " << common + 1 << ": " << Describe(actual[common]);
  if (expected.size() > common)
    return ::testing::AssertionFailure()
           << "report " << common + 1 << " (\"" << expected[common].id << "\") never came";
  return ::testing::AssertionSuccess();
}

}  // namespace lumora::testing

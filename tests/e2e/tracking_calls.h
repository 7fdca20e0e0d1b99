#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumora::testing {

// One analytics report the host received: a page view (OnTrackingPage) or an event
// (OnTrackingEvent), with its payload's members in the order they were written.
struct TrackingCall {
  bool page = false;
  std::string id;  // the page id or the event id
  std::vector<std::pair<std::string, std::string>> payload;
};

// The tracking calls among the host calls a run printed on stdout, in order.
std::vector<TrackingCall> TrackingCallsIn(const std::string& out);

// How many of `calls` are the event `id`.
int EventsReported(const std::vector<TrackingCall>& calls, const std::string& id);

// A report as the host should get it. `fields` are the members besides the ones every report
// carries ("event", the constant partner members, and a page's "page_hostname" and
// "page_type"): each with its value, or kAnySeconds for a duration. Members not listed must
// be absent, so an attribute left over from an earlier report shows.
struct ExpectedReport {
  bool page = false;
  std::string id;
  std::vector<std::pair<std::string, std::string>> fields;
};
inline constexpr const char* kAnySeconds = "<seconds>";

ExpectedReport Page(std::string id, std::vector<std::pair<std::string, std::string>> fields);
ExpectedReport Event(std::string id, std::vector<std::pair<std::string, std::string>> fields);

// Success when `actual` is exactly `expected`, report for report; otherwise the first report
// that differs and why. Also checks each payload's member order.
::testing::AssertionResult ReportsAre(const std::vector<TrackingCall>& actual,
                                      const std::vector<ExpectedReport>& expected);

}  // namespace lumora::testing

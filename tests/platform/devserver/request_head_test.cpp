/*
 * Checks the parsing of request heads and Range values directly on strings, without a server. Each
 * table pairs an input with the status or the byte ranges it must give.
 */
#include "platform/devserver/request_head.h"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

TEST(RequestHeadTest, HeadsParseWithinTheirCaps) {
  // At most 200 bytes and 3 header lines. The first two refused heads break one cap each, four
  // headers and a path of over 300 characters, and get 431 rather than 400.
  const RequestHeadLimits limits{200, 3};
  int status = 0;
  std::string reason;
  auto head = ParseRequestHead(
      "GET /a%20b/c.json?x=1 HTTP/1.0\r\nConnection: Keep-Alive\r\nRange:  bytes=0-1 ", limits,
      status, reason);
  ASSERT_TRUE(head) << reason;
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->path, "/a b/c.json");
  // HTTP/1.0 closes by default, so this must come from the header, whose value is matched
  // regardless of case.
  EXPECT_TRUE(head->keepAlive);
  EXPECT_EQ(head->range, "bytes=0-1");

  const std::pair<std::string, int> refused[] = {
      {"GET /x HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4", 431},
      {"GET /" + std::string(300, 'x') + " HTTP/1.1", 431},
      {"GET /x HTTP/2", 400},
      {"GET x HTTP/1.1", 400},
      {"GET /%zz HTTP/1.1", 400},
      {"GET /x HTTP/1.1\r\nno colon", 400},
      {"GET /x HTTP/1.1\r\nContent-Length: lots", 400},
      {"nonsense", 400},
  };
  for (const auto& [text, expected] : refused) {
    EXPECT_FALSE(ParseRequestHead(text, limits, status, reason)) << text;
    EXPECT_EQ(status, expected) << text;
  }
}

TEST(RequestHeadTest, RangesWithinTheFileAndTheCount) {
  struct Case {
    const char* value;
    bool ok;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  };
  // The file has 100 bytes, so offsets end at 99. "-5" means the last five, 95 to 99; "-500" and
  // "10-5000" are clipped to the file. Four ranges exceed the cap of 3.
  const Case cases[] = {
      {"bytes=0-9", true, {{0, 9}}},
      {"bytes=90-", true, {{90, 99}}},
      {"bytes=-5", true, {{95, 99}}},
      {"bytes=-500", true, {{0, 99}}},
      {"bytes=10-5000", true, {{10, 99}}},
      {"bytes=0-0, 5-6,-1", true, {{0, 0}, {5, 6}, {99, 99}}},
      {"bytes=0-0,1-1,2-2,3-3", false, {}},
      {"bytes=100-", false, {}},
      {"bytes=5-2", false, {}},
      {"bytes=-0", false, {}},
      {"bytes=x-1", false, {}},
      {"items=0-1", false, {}},
      {"bytes=", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<ByteRange> out;
    EXPECT_EQ(ParseRanges(c.value, 100, 3, out), c.ok) << c.value;
    if (!c.ok) continue;
    ASSERT_EQ(out.size(), c.ranges.size()) << c.value;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].first, c.ranges[i].first) << c.value;
      EXPECT_EQ(out[i].last, c.ranges[i].second) << c.value;
    }
  }
}

}  // namespace
}  // namespace lumora::platform

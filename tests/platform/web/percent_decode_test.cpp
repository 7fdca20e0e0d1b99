/*
 * Checks that PercentDecode turns escapes into bytes, with hex digits in either case, and returns
 * no value for a cut-off or non-hex escape or for an encoded NUL. Decoded dots stay in the path as
 * they are.
 */
#include "platform/web/percent_decode.h"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

TEST(PercentDecodeTest, EscapesDecodeAndBadOnesAreRefused) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/a%20b/c", "/a b/c"}, {"%2e%2E/x", "../x"},     {"100%25", "100%"},
      {"plain", "plain"},     {"%zz", std::nullopt},    {"%4", std::nullopt},
      {"end%", std::nullopt}, {"nul%00", std::nullopt},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PercentDecode(in), out) << in;
}

}  // namespace
}  // namespace lumora::platform

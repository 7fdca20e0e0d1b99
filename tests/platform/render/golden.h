#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/render/bitmap.h"
#include "platform/platform_testing.h"

namespace lumora::platform::testing {

// Software GL differs from one Mesa build to the next in the last bits of filtering and
// anti-aliasing; a pixel passes when every channel is within `channel` of the reference,
// and an image passes when no more than `maxBadFraction` of its pixels fail.
struct GoldenTolerance {
  int channel = 10;
  double maxBadFraction = 0.005;
};

// Compares `actual` with tests/data/golden/<name>.png. With LUMORA_UPDATE_GOLDEN=1 in the
// environment it writes the reference instead (and passes). On a mismatch the rendered image
// and a difference map are written to golden-out/ in the working directory.
::testing::AssertionResult MatchesGolden(const engine::Bitmap& actual, std::string_view name,
                                         GoldenTolerance tolerance = {});

}  // namespace lumora::platform::testing

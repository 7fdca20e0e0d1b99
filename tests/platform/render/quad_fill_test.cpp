#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/quad_fill.h"

namespace lumora::platform {
namespace {

using engine::Vector2;

float Area(const FillRegion& region) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < region.indices.size(); i += 3) {
    const Vector2 a = region.points[region.indices[i]], b = region.points[region.indices[i + 1]],
                  c = region.points[region.indices[i + 2]];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(QuadFill, CoversTheFilledShareOfTheQuad) {
  // Radial fills sweep an angle, so their area equals the amount at multiples of 1/8.
  const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Vertical,
                                FillMethod::Radial360};
  for (FillMethod method : methods) {
    for (int origin = 0; origin < (method == FillMethod::Radial360 ? 4 : 2); ++origin) {
      for (bool clockwise : {true, false}) {
        for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
          const FillRegion region = FilledRegion({method, amount, origin, clockwise});
          EXPECT_NEAR(Area(region), amount, 1e-4f)
              << static_cast<int>(method) << " origin " << origin << " cw " << clockwise
              << " amount " << amount;
          for (const Vector2 p : region.points) {
            EXPECT_TRUE(p.x >= -1e-6f && p.x <= 1 + 1e-6f && p.y >= -1e-6f && p.y <= 1 + 1e-6f);
          }
        }
      }
    }
  }
}

TEST(QuadFill, NothingAtZeroAndEverythingWithoutAFill) {
  EXPECT_TRUE(FilledRegion({FillMethod::Radial360, 0.0f, 0, true}).indices.empty());
  EXPECT_TRUE(FilledRegion({FillMethod::Horizontal, -1.0f, 0, true}).indices.empty());
  EXPECT_NEAR(Area(FilledRegion({FillMethod::Horizontal, 3.0f, 0, true})), 1.0f, 1e-6f);
  EXPECT_NEAR(Area(FilledRegion({FillMethod::None, 0.0f, 0, true})), 1.0f, 1e-6f);
}

TEST(QuadFill, RadialFillBetweenCornersFollowsTheAngle) {
  // 30 degrees clockwise from the right edge's midpoint: a triangle with the centre, (1, 0.5)
  // and the point on the right edge below it at tan(30) * 0.5.
  const FillRegion region = FilledRegion({FillMethod::Radial360, 30.0f / 360.0f, 1, true});
  ASSERT_EQ(region.points.size(), 3u);
  EXPECT_NEAR(region.points[2].x, 1.0f, 1e-5f);
  EXPECT_NEAR(region.points[2].y, 0.5f - std::tan(30.0f * 3.14159265f / 180.0f) * 0.5f, 1e-5f);
}

}  // namespace
}  // namespace lumora::platform

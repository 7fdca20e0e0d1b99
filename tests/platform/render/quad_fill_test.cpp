/*
 * Checks the geometry FilledRegion returns for a partly filled unit quad, without touching the
 * GPU. The result is read as an indexed triangle list: Area adds up how much is covered, and
 * Covers tells whether a point is. Area cannot say which side was filled, so the corner and edge
 * tests also probe one point on either side of the boundary.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/quad_fill.h"

namespace lumora::platform {
namespace {

using engine::Vector2;

// Halves the cross product of two edges for each index triple: (0,0), (1,0), (0,1) gives 1 * 1 / 2
// = 0.5. The absolute value makes winding irrelevant. Overlapping triangles count twice, so a
// match with the fill amount also speaks against overlaps. Writing i + 2 < size() keeps an empty
// list from wrapping around, as size() - 2 would.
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
    // The full turn can start from four origins, the straight fills from two ends.
    for (int origin = 0; origin < (method == FillMethod::Radial360 ? 4 : 2); ++origin) {
      for (bool clockwise : {true, false}) {
        // At a multiple of 1/8 the radial boundary passes through a corner or an edge midpoint.
        // Each eighth is then a triangle with legs of 0.5, whose area is 0.125.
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

// A point is inside a triangle when it lies on the same side of all three edges. Both signs are
// accepted, so winding does not matter, and zero counts as inside, so edges belong to the
// triangle. For (0,0), (1,0), (0,1) and the point (0.2, 0.2) the values are 0.2, 0.6 and 0.2:
// covered.
bool Covers(const FillRegion& region, Vector2 p) {
  for (std::size_t i = 0; i + 2 < region.indices.size(); i += 3) {
    const Vector2 a = region.points[region.indices[i]], b = region.points[region.indices[i + 1]],
                  c = region.points[region.indices[i + 2]];
    auto side = [](Vector2 u, Vector2 v, Vector2 w) {
      return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
    if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
  }
  return false;
}

TEST(QuadFill, CornerAndEdgeFillsTurnFromTheirOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    Vector2 inside, outside;  // at amount 0.5
  };
  // At one half, reversing the direction or moving from origin 0 to origin 2 swaps the filled and
  // the empty side, which is why the same two points trade places between rows.
  const Case cases[] = {
      {FillMethod::Radial90, 0, true, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {FillMethod::Radial90, 0, false, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {FillMethod::Radial90, 2, true, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {FillMethod::Radial180, 0, true, {0.2f, 0.5f}, {0.8f, 0.5f}},
      {FillMethod::Radial180, 0, false, {0.8f, 0.5f}, {0.2f, 0.5f}},
      {FillMethod::Radial180, 1, true, {0.5f, 0.8f}, {0.5f, 0.2f}},
      {FillMethod::Radial180, 2, true, {0.8f, 0.5f}, {0.2f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise);
    const FillRegion half = FilledRegion({c.method, 0.5f, c.origin, c.clockwise});
    EXPECT_NEAR(Area(half), 0.5f, 1e-4f);
    EXPECT_TRUE(Covers(half, c.inside));
    EXPECT_FALSE(Covers(half, c.outside));
    EXPECT_NEAR(Area(FilledRegion({c.method, 1.0f, c.origin, c.clockwise})), 1.0f, 1e-4f);
  }
}

TEST(QuadFill, NothingAtZeroAndEverythingWithoutAFill) {
  EXPECT_TRUE(FilledRegion({FillMethod::Radial360, 0.0f, 0, true}).indices.empty());
  EXPECT_TRUE(FilledRegion({FillMethod::Horizontal, -1.0f, 0, true}).indices.empty());
  // Amounts outside 0 to 1 are clamped: -1 yields no triangles, and 3 yields the whole quad rather
  // than three times its area. Without a fill method the amount is ignored, even at 0.
  EXPECT_NEAR(Area(FilledRegion({FillMethod::Horizontal, 3.0f, 0, true})), 1.0f, 1e-6f);
  EXPECT_NEAR(Area(FilledRegion({FillMethod::None, 0.0f, 0, true})), 1.0f, 1e-6f);
}

TEST(QuadFill, RadialFillBetweenCornersFollowsTheAngle) {
  // 30 degrees clockwise from the right edge's midpoint: a triangle with the centre, (1, 0.5)
  // and the point on the right edge below it at tan(30) * 0.5.
  const FillRegion region = FilledRegion({FillMethod::Radial360, 30.0f / 360.0f, 1, true});
  ASSERT_EQ(region.points.size(), 3u);
  EXPECT_NEAR(region.points[2].x, 1.0f, 1e-5f);
  // tan(30 degrees) * 0.5 is about 0.289, so the sweep ends at y = 0.211. The test depends on
  // point order: index 2 must be the end of the sweep.
  EXPECT_NEAR(region.points[2].y, 0.5f - std::tan(30.0f * 3.14159265f / 180.0f) * 0.5f, 1e-5f);
}

}  // namespace
}  // namespace lumora::platform

/*
 * Tests the geometry behind AR raycasts on made-up planes. PolygonWindingNumber is checked first,
 * as a test of whether a point lies within a boundary; RaycastPlanes is then checked for which
 * planes a ray hits, at what distance and in what order. The cases cover level planes and a wall,
 * whose boundary has to be judged in the plane's own coordinates.
 */
#include <gtest/gtest.h>

#include "engine/services/ar_service.h"

namespace lumora::engine {
namespace {

// With x to the right and y up the corners run clockwise, which counts as +1; the reversed list
// gives -1.
const std::vector<Vector2> kSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

TEST(PolygonWindingNumberTest, CountsTurnsAroundThePoint) {
  const std::vector<Vector2> reversed(kSquare.rbegin(), kSquare.rend());
  // An L-shape: the notch at the top right is outside.
  const std::vector<Vector2> ell = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  struct Case {
    const std::vector<Vector2>* boundary;
    Vector2 point;
    int expected;
  } cases[] = {
      {&kSquare, {0.5f, 0.5f}, 1}, {&kSquare, {2, 0.5f}, 0},      {&kSquare, {-0.5f, 0.5f}, 0},
      {&kSquare, {0.5f, 1.5f}, 0}, {&reversed, {0.5f, 0.5f}, -1}, {&ell, {0.5f, 1.5f}, 1},
      {&ell, {1.5f, 0.5f}, 1},     {&ell, {1.5f, 1.5f}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolygonWindingNumber(c.point, *c.boundary), c.expected)
        << "(" << c.point.x << ", " << c.point.y << ")";
  }
  // A boundary without points encloses nothing, so the result is 0.
  EXPECT_EQ(PolygonWindingNumber({0, 0}, {}), 0);
}

// A level square with sides of 2 * half around the origin. Its corners are given in the plane's
// own two coordinates, in the same turning order as kSquare.
ARPlane Floor(TrackableId id, float y, float half) {
  ARPlane p;
  p.id = id;
  p.pose = {{0, y, 0}, Quaternion::Identity()};
  p.boundary = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
  return p;
}

TEST(RaycastPlanesTest, HitsInsideBoundariesInFrontOfTheRayNearestFirst) {
  // The lower plane is listed first, yet the nearer one must come first in the result: from height
  // 2 the distances are 2 - 0.75 = 1.25 and 2.
  const std::vector<ARPlane> planes = {Floor(1, 0, 2), Floor(2, 0.75f, 0.5f)};
  const auto down = RaycastPlanes(planes, {{0, 2, 0}, {0, -1, 0}});
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0].planeId, 2u);
  EXPECT_FLOAT_EQ(down[0].distance, 1.25f);
  EXPECT_FLOAT_EQ(down[0].pose.position.y, 0.75f);
  EXPECT_EQ(down[1].planeId, 1u);

  // Outside the table's boundary only the floor is hit; the direction need not be unit length.
  const auto aside = RaycastPlanes(planes, {{1, 2, 0}, {0, -5, 0}});
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].planeId, 1u);
  EXPECT_FLOAT_EQ(aside[0].distance, 2.0f);

  EXPECT_TRUE(RaycastPlanes(planes, {{0, 2, 0}, {0, 1, 0}}).empty());  // planes behind
  EXPECT_TRUE(RaycastPlanes(planes, {{0, 2, 0}, {1, 0, 0}}).empty());  // parallel
  EXPECT_TRUE(RaycastPlanes(planes, {{0, 2, 0}, {0, 0, 0}}).empty());  // no direction
}

TEST(RaycastPlanesTest, AWallIsHitInItsOwnSpace) {
  ARPlane wall;
  wall.id = 7;
  wall.alignment = PlaneAlignment::Vertical;
  // Normal towards -z, the wall's local z running up.
  wall.pose = {{0, 1, 3}, Quaternion::LookRotation(Vector3::Up(), {0, 0, -1})};
  // Centred at height 1, the wall spans heights 0.5 to 1.5 and x from -1 to 1. A ray at 1.4
  // therefore hits, while one at height 1.6 or at x = 1.5 misses.
  wall.boundary = {{-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}, {1, -0.5f}};
  const auto hit = RaycastPlanes({wall}, {{0.5f, 1.4f, 0}, {0, 0, 1}});
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_NEAR(hit[0].pose.position.z, 3, 1e-5);
  EXPECT_TRUE(RaycastPlanes({wall}, {{0, 1.6f, 0}, {0, 0, 1}}).empty());  // above its top
  EXPECT_TRUE(RaycastPlanes({wall}, {{1.5f, 1, 0}, {0, 0, 1}}).empty());  // beside it
}

}  // namespace
}  // namespace lumora::engine

/*
 * Checks the queries of PhysicsWorld: rays, swept spheres and overlaps, with their layer masks,
 * trigger rules and distance limits. Most tests share a row of four colliders along +z, so that
 * each filter changes which one is reported first. Queries see the colliders as of the last step
 * or sync, which is why the scenes call Step() before asking. The mesh test builds its own quad to
 * check triangle data, and the last test covers a world with no physics objects.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;

// Along +z from the origin: an object on the ignore-raycast layer at 1, a trigger at 2, a box
// at 5 and a sphere on layer 3 at 10 (all of size 1).
class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    // Only 0.2 deep, so its near face is at 1 - 0.1 = 0.9. The other near faces are at 1.5, 4.5
    // and 9.5, half a unit before each centre.
    Box("ignored", {0, 0, 1}, {1, 1, 0.2f}, kIgnoreRaycastLayer);
    Box("zone", {0, 0, 2}).isTrigger = true;
    Box("near", {0, 0, 5});
    Sphere("far", {0, 0, 10}, 0.5f, 3);
    Step();
  }
  const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastTest, ClosestHitHonoursMaskTriggersAndDistance) {
  struct Case {
    const char* what;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const auto Q = QueryTriggerInteraction::UseGlobal;
  const auto Ignore = QueryTriggerInteraction::Ignore;
  // The expected distances are those of the near faces. The two limits around 4.5 test the
  // cut-off: 4.0 ends short of the box and 4.6 just reaches it. A mask has one bit for each layer,
  // so 1u << 3 leaves only the sphere.
  const Case cases[] = {
      {"default mask skips layer 2; triggers count", kDefaultRaycastLayers, Q, kInfiniteDistance,
       "zone", 1.5f},
      {"every layer", kAllLayers, Q, kInfiniteDistance, "ignored", 0.9f},
      {"triggers left out", kDefaultRaycastLayers, Ignore, kInfiniteDistance, "near", 4.5f},
      {"layer 0 masked out", 1u << 3, Q, kInfiniteDistance, "far", 9.5f},
      {"closest beyond the max distance", kDefaultRaycastLayers, Ignore, 4.0f, nullptr, 0},
      {"just within the max distance", kDefaultRaycastLayers, Ignore, 4.6f, "near", 4.5f},
      {"only the far layer, too short", 1u << 3, Q, 9.0f, nullptr, 0},
      {"no layer", 0u, Q, kInfiniteDistance, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = physics.Raycast(forward, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    // When nothing is hit there is no collider to name, so the checks below would have nothing to
    // read.
    if (!found) continue;
    EXPECT_EQ(hit.sceneObject()->name(), c.expected);
    EXPECT_THAT(hit.distance, FloatNear(c.distance, 1e-3f));
    // The ray starts at z = 0 and runs along +z with length 1, so the z of the hit point equals
    // the distance.
    EXPECT_THAT(hit.point.z, FloatNear(c.distance, 1e-3f));
    EXPECT_THAT(hit.normal.z, FloatNear(-1.0f, 1e-3f));
  }

  // The world setting decides when the query leaves it open.
  physics.queriesHitTriggers = false;
  RaycastHit hit;
  // With no trigger argument the query follows the world setting, now false, so the zone at 1.5 is
  // passed over for the box at 4.5. The next query asks for Collide, which overrides the setting.
  ASSERT_TRUE(physics.Raycast(forward, hit));
  EXPECT_EQ(hit.sceneObject()->name(), "near");
  ASSERT_TRUE(physics.Raycast(forward, hit, kInfiniteDistance, kDefaultRaycastLayers,
                              QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.sceneObject()->name(), "zone");
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit& h : hits) out.push_back(h.sceneObject()->name());
  return out;
}

TEST_F(RaycastTest, RaycastAllGivesEveryColliderOnceNearestFirst) {
  EXPECT_THAT(Names(physics.RaycastAll(forward)), ElementsAre("zone", "near", "far"));
  // The limit of 6 drops the sphere at 9.5, and the wider mask adds the box on the ignore-raycast
  // layer.
  EXPECT_THAT(Names(physics.RaycastAll(forward, 6.0f, kAllLayers)),
              ElementsAre("ignored", "zone", "near"));
  EXPECT_THAT(Names(physics.RaycastAll(forward, kInfiniteDistance, kDefaultRaycastLayers,
                                       QueryTriggerInteraction::Ignore)),
              ElementsAre("near", "far"));
  // Backwards: nothing behind the origin.
  EXPECT_TRUE(physics.RaycastAll({{0, 0, 0}, {0, 0, -1}}).empty());
}

TEST_F(RaycastTest, SphereCastTouchesWhatTheRayMisses) {
  // A ray 0.8 above the box's centre passes over it; a sphere of radius 0.5 catches its top
  // near edge, with its centre 0.4 short of the face (Bullet rounds box edges by its 0.04
  // collision margin, which puts it 0.02 further).
  const Ray over{{0, 0.8f, 0}, {0, 0, 1}};
  // The ray runs 0.3 above the top of the box at y = 0.5. A sphere of radius 0.5 meets the edge
  // when its centre is sqrt(0.25 - 0.09) = 0.4 before it, at 4.5 - 0.4 = 4.1, and the margin makes
  // that 4.12. Triggers are left out because the zone has the same height and would be met first.
  RaycastHit hit;
  EXPECT_FALSE(
      physics.Raycast(over, hit, 8.0f, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  ASSERT_TRUE(physics.SphereCast(over, 0.5f, hit, 8.0f, kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.sceneObject()->name(), "near");
  EXPECT_THAT(hit.distance, FloatNear(4.12f, 0.01f));
  EXPECT_THAT(hit.point.y, FloatNear(0.5f, 0.02f));
  EXPECT_THAT(hit.point.z, FloatNear(4.5f, 0.02f));
  // A radius of 0.2 is less than the 0.3 gap, so this sphere passes over the box as well.
  EXPECT_FALSE(physics.SphereCast(over, 0.2f, hit, 8.0f, kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
}

TEST_F(RaycastTest, OverlapSphereFindsTouchingColliders) {
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (const Collider* c : found) out.push_back(c->sceneObject().name());
    // Sorted so that the expectations do not depend on the order in which colliders are found.
    std::sort(out.begin(), out.end());
    return out;
  };
  // The centre is 1.0 from both the zone, which ends at z = 2.5, and the box, which starts at 4.5.
  // A radius of 1.2 touches both and 0.9 touches neither.
  EXPECT_THAT(names(physics.OverlapSphere({0, 0, 3.5f}, 1.2f)), ElementsAre("near", "zone"));
  EXPECT_THAT(
      names(physics.OverlapSphere({0, 0, 3.5f}, 1.2f, kAllLayers, QueryTriggerInteraction::Ignore)),
      ElementsAre("near"));
  EXPECT_THAT(names(physics.OverlapSphere({0, 0, 3.5f}, 0.9f)), ElementsAre());
  // The point is inside the far sphere, so only the mask, which clears the bit of layer 3, keeps
  // the result empty.
  EXPECT_THAT(names(physics.OverlapSphere({0, 0, 10}, 0.1f, ~(1u << 3))), ElementsAre());
}

TEST_F(RaycastTest, MovedAndDisabledCollidersAreSeenAfterTheStep) {
  SceneObject& near = *world.FindObject("near");
  near.transform().SetPosition({0, 0, 3});
  RaycastHit hit;
  // The zone's near face is at 1.5 and would otherwise hide the box in each of these queries.
  const auto solid = QueryTriggerInteraction::Ignore;
  ASSERT_TRUE(physics.Raycast(forward, hit, kInfiniteDistance, kDefaultRaycastLayers, solid));
  EXPECT_THAT(hit.distance, FloatNear(4.5f, 1e-3f));  // not synced yet
  // Pushes the new transform into physics without running a frame: the near face moves from 4.5 to
  // 3 - 0.5 = 2.5.
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast(forward, hit, kInfiniteDistance, kDefaultRaycastLayers, solid));
  EXPECT_THAT(hit.distance, FloatNear(2.5f, 1e-3f));
  // Changed fields apply at the next step; disabling at once.
  near.GetComponent<BoxCollider>()->size = {1, 1, 3};
  // With a depth of 3 around z = 3 the box now starts at 3 - 1.5 = 1.5.
  Step();
  ASSERT_TRUE(physics.Raycast(forward, hit, kInfiniteDistance, kDefaultRaycastLayers, solid));
  EXPECT_THAT(hit.distance, FloatNear(1.5f, 1e-3f));
  // No step follows, so the next query has to pass the disabled box straight away and reach the
  // sphere.
  near.GetComponent<BoxCollider>()->SetEnabled(false);
  ASSERT_TRUE(physics.Raycast(forward, hit, kInfiniteDistance, kDefaultRaycastLayers, solid));
  EXPECT_EQ(hit.sceneObject()->name(), "far");
}

// A 2 x 2 quad facing -z whose texture coordinates run 0..1 across it: triangle 0 is the
// lower-right half, triangle 1 the upper-left.
std::unique_ptr<Mesh> Quad() {
  MeshData data;
  data.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  data.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The order of the corners matters to the test as well as the facing: barycentric weights are
  // reported in this order, so triangle 0 gives the weights of corners 0, 2 and 1.
  data.indices = {0, 2, 1, 0, 3, 2};
  return std::make_unique<Mesh>(std::move(data));
}

TEST_F(PhysicsTest, MeshHitGivesTriangleBarycentreAndTextureCoordinate) {
  auto mesh = Quad();
  SceneObject& wall = Object("wall", {0, 0, 20});
  wall.transform().SetLocalScale({2, 1, 1});  // 4 wide, 2 high
  // The collider is given a raw pointer while the local mesh keeps ownership, so the mesh has to
  // stay alive during the queries below.
  wall.AddComponent<MeshCollider>().sharedMesh = mesh.get();
  Step();
  struct Case {
    Vector2 at;  // world x, y
    int triangle;
    Vector2 uv;
    Vector3 barycentre;
  };
  // In the first row, world x = 1 is 0.5 in the mesh because of the scale of 2, so u = (0.5 + 1) /
  // 2 = 0.75, and y = -0.5 gives v = 0.25. Weights 0.25, 0.25 and 0.5 on corners 0, 2 and 1 give
  // the same result: u = 0.25 + 0.5 and v = 0.25.
  const Case cases[] = {
      {{1.0f, -0.5f}, 0, {0.75f, 0.25f}, {0.25f, 0.25f, 0.5f}},
      {{-1.0f, 0.5f}, 1, {0.25f, 0.75f}, {0.25f, 0.5f, 0.25f}},
      {{0.0f, 0.0f}, -2, {0.5f, 0.5f}, {}},  // on the shared edge: either triangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.triangle));
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({{c.at.x, c.at.y, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.sceneObject(), &wall);
    EXPECT_THAT(hit.distance, FloatNear(20.0f, 1e-3f));
    EXPECT_THAT(hit.normal.z, FloatNear(-1.0f, 1e-4f));
    EXPECT_THAT(hit.textureCoord.x, FloatNear(c.uv.x, 1e-4f));
    EXPECT_THAT(hit.textureCoord.y, FloatNear(c.uv.y, 1e-4f));
    // The -2 marks a point on the diagonal, where the triangle and its weights depend on which
    // half is hit. It differs from -1, which a hit uses for no triangle.
    if (c.triangle < 0) continue;
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    EXPECT_THAT(hit.barycentricCoordinate.x, FloatNear(c.barycentre.x, 1e-4f));
    EXPECT_THAT(hit.barycentricCoordinate.y, FloatNear(c.barycentre.y, 1e-4f));
    EXPECT_THAT(hit.barycentricCoordinate.z, FloatNear(c.barycentre.z, 1e-4f));
  }
  // From behind, the normal faces the ray.
  RaycastHit back;
  // Starts at z = 30 and looks back at the same spot as the first row. The normal flips, but u
  // stays 0.75 because it belongs to the surface and not to the viewing side.
  ASSERT_TRUE(physics.Raycast({{1, -0.5f, 30}, {0, 0, -1}}, back));
  EXPECT_THAT(back.normal.z, FloatNear(1.0f, 1e-4f));
  EXPECT_THAT(back.textureCoord.x, FloatNear(0.75f, 1e-4f));
  // Other colliders report no triangle.
  Box("box", {5, 0, 5});
  Step();
  // The wall reaches only from x = -2 to 2, so a ray at x = 5 meets just the box.
  ASSERT_TRUE(physics.Raycast({{5, 0, 0}, {0, 0, 1}}, back));
  EXPECT_EQ(back.triangleIndex, -1);
}

TEST(PhysicsWorldTest, AWorldWithoutPhysicsObjectsMakesNoBulletWorld) {
  FrameRunner runner;
  PhysicsWorld& physics = runner.world().Global<PhysicsWorld>();
  RaycastHit hit;
  // A query must not create the Bullet world as a side effect: it reports no hit, and active() is
  // still false after three frames.
  EXPECT_FALSE(physics.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  runner.RunFrames(3);
  EXPECT_FALSE(physics.active());
}

}  // namespace
}  // namespace lumora::engine::testing

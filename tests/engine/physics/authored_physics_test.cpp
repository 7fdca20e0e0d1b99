/*
 * Loads physics settings and scenes from JSON and checks that the authored values reach the live
 * world. Settings go in through LoadAssets and change the world's PhysicsWorld; scenes are written
 * to files, mounted and then loaded, after which their objects are found by name. One test then
 * runs frames to show that the loaded values drive the simulation, and another shows that a bad
 * field fails the whole scene with an error naming that field.
 */
#include <gmock/gmock.h>

#include "engine/content/asset_loader.h"
#include "engine/content/content_fixture.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/physics_raycaster.h"

namespace lumora::engine::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kSettings = R"({"type": "PhysicsSettings", "address": "settings/physics",
  "fields": {"gravity": [0, -5, 0], "queriesHitTriggers": false,
             "ignoredLayerCollisions": [{"a": 8, "b": 9}]}})";

// The authored values are meant to be told apart from defaults, and enums are given by name. The
// ball starts in the air with nothing beneath it, so it falls freely once frames run.
constexpr const char* kPark = R"({"objects": [
  {"id": 1, "name": "Ball", "transform": {"position": [0, 3, 0]},
   "components": [{"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0.1, 0]}},
                  {"type": "Rigidbody", "fields": {"mass": 3, "angularDrag": 0.5,
                     "constraints": "FreezeRotation", "interpolation": "Interpolate"}}]},
  {"id": 2, "name": "Gate", "layer": 9,
   "components": [{"type": "CapsuleCollider", "fields": {"isTrigger": true, "direction": "Z",
                     "height": 3}}]},
  {"id": 3, "name": "Camera",
   "components": [{"type": "Camera"}, {"type": "PhysicsRaycaster", "fields": {"eventMask": 5}}]}]})";

class AuthoredPhysicsTest : public ContentTest {};

TEST_F(AuthoredPhysicsTest, ComponentsAndSettingsLoadFromContent) {
  const auto failures =
      LoadAssets({{"settings/physics.asset.json", kSettings}}, *registry, world.assets());
  ASSERT_TRUE(failures.empty()) << failures[0];
  PhysicsWorld& physics = world.Global<PhysicsWorld>();
  EXPECT_EQ(physics.gravity(), (Vector3{0, -5, 0}));
  EXPECT_FALSE(physics.queriesHitTriggers);
  // The pair is authored as 8, 9 and asked for as 9, 8, so the order of the layers must not
  // matter. Layer 8 against itself was not listed and still collides.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));

  Write("scenes/Park.scene.json", kPark);
  Mount();
  auto op = Load("scenes/Park");
  ASSERT_TRUE(op->succeeded()) << op->error();
  auto* ball = world.FindObject("Ball");
  const Rigidbody& body = *ball->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body.mass, 3.0f);
  EXPECT_EQ(body.constraints, RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(body.interpolation, RigidbodyInterpolation::Interpolate);
  EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->center.y, 0.1f);
  const auto& gate = *world.FindObject("Gate")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(gate.isTrigger);
  EXPECT_EQ(gate.direction, CapsuleDirection::Z);
  // The mask 5 is binary 101, which selects layers 0 and 2.
  EXPECT_EQ(world.FindObject("Camera")->GetComponent<PhysicsRaycaster>()->eventMask, 5u);
  // The authored gravity pulls the body.
  runner.RunFrames(30);
  // Under constant gravity the speed is gravity times time: after 0.5 s it would be -2.5. Using
  // fixedTime ties the check to the time physics has simulated rather than to the number of
  // frames, and the tolerance absorbs a small offset between the two.
  EXPECT_NEAR(body.velocity().y, -5.0f * static_cast<float>(world.time().fixedTime), 0.15f);
}

TEST_F(AuthoredPhysicsTest, BadPhysicsFieldsFailTheFile) {
  Write("scenes/Bad.scene.json", R"({"objects": [{"id": 1, "name": "Box",
    "components": [{"type": "BoxCollider", "fields": {"size": "big"}}]}]})");
  // The value has the right JSON type here but names no known constraint, so an unknown enum name
  // must be an error rather than fall back to a default.
  Write("scenes/Unknown.scene.json", R"({"objects": [{"id": 1, "name": "Box",
    "components": [{"type": "Rigidbody", "fields": {"constraints": "FreezeSideways"}}]}]})");
  Mount();
  auto bad = Load("scenes/Bad");
  EXPECT_FALSE(bad->succeeded());
  EXPECT_THAT(bad->error(), HasSubstr("fields.size"));
  auto unknown = Load("scenes/Unknown");
  EXPECT_FALSE(unknown->succeeded());
  EXPECT_THAT(unknown->error(), HasSubstr("fields.constraints"));
  // The first scene names a BoxCollider, so a count of zero shows that a failed load leaves no
  // half-built collider in the world.
  EXPECT_EQ(world.Global<PhysicsWorld>().colliderCount(), 0u);
}

}  // namespace
}  // namespace lumora::engine::testing

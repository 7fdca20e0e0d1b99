#include <gmock/gmock.h>

#include <cmath>

#include "engine/physics/character_controller.h"
#include "physics_fixture.h"

namespace lumora::engine::testing {
namespace {

// A floor whose top is y = 0, and a controller (radius 0.5, height 2) standing on it at x = 0:
// its centre is 1 + skinWidth above the floor once it has settled.
struct MoverScene : PhysicsScene {
  MoverScene() {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& o = Object("player", {0, 1.2f, 0});
    controller = &o.AddComponent<CharacterController>();
    controller->onControllerColliderHit.Add([this](const ControllerColliderHit& hit) {
      hits.push_back(hit.collider->sceneObject().name());
      lastNormal = hit.normal;
    });
    Step();
    Walk({0, 0, 0}, 10);
    hits.clear();
  }
  // Moves by `perFrame` plus a little gravity every frame.
  void Walk(Vector3 perFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      controller->Move(perFrame + Vector3{0, -0.05f, 0});
      Step();
    }
  }
  Vector3 position() const { return controller->transform().position(); }

  CharacterController* controller = nullptr;
  std::vector<std::string> hits;
  Vector3 lastNormal;
};

class CharacterControllerTest : public ::testing::Test, public MoverScene {};

TEST_F(CharacterControllerTest, LandsAndStaysGrounded) {
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(position().y, 1.0f + controller->skinWidth, 0.01f);
  // Lifted and dropped: airborne until it lands again.
  controller->transform().SetPosition({0, 3, 0});
  EXPECT_EQ(controller->Move({0, -0.1f, 0}), CollisionFlags::None);
  EXPECT_FALSE(controller->isGrounded());
  for (int i = 0; i < 40 && !controller->isGrounded(); ++i) controller->Move({0, -0.1f, 0});
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(position().y, 1.0f + controller->skinWidth, 0.01f);
  EXPECT_EQ(hits.back(), "floor");
  EXPECT_NEAR(lastNormal.y, 1.0f, 1e-3f);
  // A ceiling stops a jump and says so.
  Box("ceiling", {0, 3.5f, 0}, {4, 1, 4});
  Step();
  const CollisionFlags up = controller->Move({0, 2, 0});
  EXPECT_TRUE(HasFlag(up, CollisionFlags::Above));
  EXPECT_LT(position().y + 1.0f, 3.0f);  // its top stays below the ceiling's underside
}

TEST_F(CharacterControllerTest, SlidesAlongAWallWithoutEnteringIt) {
  Box("wall", {3, 1, 0}, {1, 4, 40});  // its face at x = 2.5
  Step();
  Walk({0.1f, 0, 0.05f}, 60);  // into the wall at an angle
  EXPECT_LE(position().x, 2.5f - controller->radius);
  EXPECT_GT(position().x, 2.5f - controller->radius - 0.1f);
  EXPECT_NEAR(position().z, 3.0f, 0.05f);  // the sideways part of the motion is kept
  EXPECT_TRUE(HasFlag(controller->collisionFlags(), CollisionFlags::Sides));
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NE(std::find(hits.begin(), hits.end(), "wall"), hits.end());
  // Straight at it: no further, however hard.
  controller->Move({5, 0, 0});
  EXPECT_LE(position().x, 2.5f - controller->radius);
}

TEST(CharacterControllerSteps, ClimbsLedgesUpToTheStepOffset) {
  struct Case {
    float height;
    bool climbs;
  };
  for (const Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.height);
    MoverScene s;
    s.Box("ledge", {5, c.height / 2, 0}, {4, c.height, 40});  // from x = 3 to 7
    s.Step();
    s.Walk({0.1f, 0, 0}, 50);
    if (c.climbs) {
      EXPECT_GT(s.position().x, 4.5f);
      EXPECT_NEAR(s.position().y, c.height + 1.0f + s.controller->skinWidth, 0.02f);
      EXPECT_TRUE(s.controller->isGrounded());
    } else {
      // Stopped at the face, standing on the floor: no hopping at the edge.
      EXPECT_LE(s.position().x, 3.0f - s.controller->radius);
      EXPECT_GT(s.position().x, 3.0f - s.controller->radius - 0.1f);
      EXPECT_NEAR(s.position().y, 1.0f + s.controller->skinWidth, 0.01f);
      EXPECT_TRUE(s.controller->isGrounded());
    }
  }
}

TEST(CharacterControllerSlopes, WalksUpSlopesWithinTheLimitOnly) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    MoverScene s;
    // A ramp 1 thick rising towards +x from its foot at x = 2 on the floor.
    const float rad = c.degrees * kDeg2Rad;
    const float cos = std::cos(rad), sin = std::sin(rad);
    BoxCollider& ramp =
        s.Box("ramp", {2 + 5 * cos + 0.5f * sin, 5 * sin - 0.5f * cos, 0}, {10, 1, 10});
    ramp.transform().SetRotation(Quaternion::AngleAxis(c.degrees, {0, 0, 1}));
    s.Step();
    s.Walk({0.1f, 0, 0}, 60);
    if (c.climbs) {
      EXPECT_GT(s.position().y, 2.0f);
      EXPECT_TRUE(s.controller->isGrounded());
    } else {
      EXPECT_LT(s.position().y, 1.0f + s.controller->stepOffset + 0.1f);
      EXPECT_LT(s.position().x, 2.5f);
    }
  }
}

TEST_F(CharacterControllerTest, AControllerAddedInCodeMovesWithTheSizeItWasGiven) {
  Box("wall", {3, 1, 0}, {1, 4, 40});
  SceneObject& o = Object("small", {0, 0.3f, 2});
  CharacterController& small = o.AddComponent<CharacterController>();
  small.radius = 0.2f;
  small.height = 0.5f;
  small.Move({5, 0, 0});  // in the frame it was added
  EXPECT_NEAR(o.transform().position().x, 2.5f - 0.2f - small.skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, TriggersAndDynamicBodiesDoNotStopIt) {
  BoxCollider& zone = Box("zone", {2, 1, 0}, {1, 2, 2});
  zone.isTrigger = true;
  zone.sceneObject().AddComponent<ContactRecorder>(log, false);
  Box("crate", {4, 0.5f, 0}).sceneObject().AddComponent<Rigidbody>();
  Step();
  Walk({0.1f, 0, 0}, 60);
  EXPECT_GT(position().x, 5.5f);
  EXPECT_EQ(log.front(), "zone:enter player");
}

}  // namespace
}  // namespace lumora::engine::testing

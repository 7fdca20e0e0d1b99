#include <gmock/gmock.h>

#include <cmath>

#include "physics_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::FloatNear;

// Pushes its body with a constant torque in every fixed step while enabled.
class Spinner : public Component {
 public:
  Vector3 torque;
  void FixedUpdate() override { GetComponent<Rigidbody>()->AddTorque(torque); }
};

TEST_F(PhysicsTest, TorqueAgainstAngularDragFollowsTheAnalyticCurve) {
  // A solid sphere: I = 2/5 m r^2 = 0.2. Under torque T with angular drag d,
  // dw/dt = T/I - d w, so w(t) = T / (I d) (1 - e^(-d t)); without torque w decays as e^(-d t).
  constexpr float kMass = 2.0f, kRadius = 0.5f, kTorque = 0.5f, kDrag = 0.8f;
  const float inertia = 0.4f * kMass * kRadius * kRadius;
  SphereCollider& ball = Sphere("ball", {0, 0, 0}, kRadius);
  Rigidbody& body = ball.sceneObject().AddComponent<Rigidbody>();
  body.mass = kMass;
  body.angularDrag = kDrag;
  body.useGravity = false;
  Spinner& spinner = ball.sceneObject().AddComponent<Spinner>();
  spinner.torque = {0, kTorque, 0};
  Step();  // the spinner starts (its first FixedUpdate is in the next frame)

  const float terminal = kTorque / (inertia * kDrag);
  // One step of damping then torque per fixed step differs from the curve by about d*dt/2.
  const float tolerance = 0.01f * terminal;
  for (int second = 1; second <= 3; ++second) {
    Step(50);
    const float t = static_cast<float>(second);
    EXPECT_THAT(body.angularVelocity().y,
                FloatNear(terminal * (1.0f - std::exp(-kDrag * t)), tolerance))
        << "after " << second << " s";
  }
  EXPECT_NEAR(body.angularVelocity().x, 0.0f, 1e-5f);
  // The transform turns with the body: about y only.
  EXPECT_NEAR(ball.transform().rotation().x, 0.0f, 1e-4f);
  EXPECT_GT(std::fabs(ball.transform().rotation().y), 0.1f);

  spinner.SetEnabled(false);
  const float w0 = body.angularVelocity().y;
  Step(50);
  EXPECT_THAT(body.angularVelocity().y, FloatNear(w0 * std::exp(-kDrag), 1e-3f * w0));
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one 0.02 s step for 10 units on a 2 kg body
  };
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s;
    Rigidbody& body = s.Box("box", {0, 0, 0}).sceneObject().AddComponent<Rigidbody>();
    body.mass = 2.0f;
    body.useGravity = false;
    s.Step();
    body.AddForce({10, 0, 0}, c.mode);
    s.Step();
    EXPECT_THAT(body.velocity().x, FloatNear(c.expected, 1e-4f));
    s.Step();  // used up: forces do not carry into the next step
    EXPECT_THAT(body.velocity().x, FloatNear(c.expected, 1e-4f));
  }
}

TEST_F(PhysicsTest, GravityDragAndConstraints) {
  Rigidbody& falling = Box("falling", {0, 10, 0}).sceneObject().AddComponent<Rigidbody>();
  Rigidbody& frozen = Box("frozen", {5, 10, 0}).sceneObject().AddComponent<Rigidbody>();
  frozen.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  Rigidbody& floating = Box("floating", {10, 10, 0}).sceneObject().AddComponent<Rigidbody>();
  floating.useGravity = false;
  floating.drag = 1.0f;
  Step();
  floating.SetVelocity({4, 0, 0});
  frozen.SetVelocity({1, 3, 0});
  Step(50);
  // 51 steps of 0.02 s, velocity first: v = g t, y = y0 - g dt^2 n (n + 1) / 2.
  EXPECT_THAT(falling.velocity().y, FloatNear(-9.81f * 1.02f, 1e-3f));
  EXPECT_THAT(falling.transform().position().y,
              FloatNear(10.0f - 9.81f * 0.0004f * 51 * 52 / 2, 1e-3f));
  EXPECT_THAT(frozen.transform().position().y, FloatNear(10.0f, 1e-4f));
  EXPECT_THAT(frozen.transform().position().x, FloatNear(6.0f, 1e-3f));
  EXPECT_THAT(floating.velocity().x, FloatNear(4.0f * std::exp(-1.0f), 0.01f));
  EXPECT_THAT(floating.transform().position().y, FloatNear(10.0f, 1e-5f));
}

TEST_F(PhysicsTest, InterpolationShowsThePoseBetweenTheLastTwoSteps) {
  runner.SetDelta(1.0 / 60.0);  // frames fall between the 50 Hz steps
  Rigidbody& plain = Box("plain", {0, 0, 0}).sceneObject().AddComponent<Rigidbody>();
  Rigidbody& smooth = Box("smooth", {0, 5, 0}).sceneObject().AddComponent<Rigidbody>();
  smooth.interpolation = RigidbodyInterpolation::Interpolate;
  for (Rigidbody* b : {&plain, &smooth}) b->useGravity = false;
  Step();
  plain.SetVelocity({1, 0, 0});
  smooth.SetVelocity({1, 0, 0});
  float lastSmooth = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Step();
    const Time& time = world.time();
    const float stepped = static_cast<float>(time.fixedTime);  // moving from the first step
    EXPECT_THAT(plain.transform().position().x, FloatNear(stepped, 1e-4f));
    const float between = stepped - 0.02f + static_cast<float>(time.time - time.fixedTime);
    EXPECT_THAT(smooth.transform().position().x, FloatNear(std::max(0.0f, between), 1e-4f));
    EXPECT_GT(smooth.transform().position().x, lastSmooth - 1e-6f);
    lastSmooth = smooth.transform().position().x;
    // The simulated pose is the stepped one.
    EXPECT_THAT(smooth.position().x, FloatNear(stepped, 1e-4f));
  }
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  BoxCollider& paddle = Box("paddle", {-2, 0, 0}, {1, 2, 2});
  Rigidbody& kinematic = paddle.sceneObject().AddComponent<Rigidbody>();
  kinematic.isKinematic = true;
  SphereCollider& ball = Sphere("ball", {0, 0, 0}, 0.5f);
  Rigidbody& body = ball.sceneObject().AddComponent<Rigidbody>();
  body.useGravity = false;
  Step();
  for (int i = 0; i < 40; ++i) {
    paddle.transform().SetPosition({-2.0f + 0.05f * static_cast<float>(i), 0, 0});
    Step();
  }
  EXPECT_NEAR(paddle.transform().position().x, -0.05f, 1e-5f);  // not moved by the simulation
  EXPECT_GT(ball.transform().position().x, 0.4f);               // pushed ahead of the paddle
  EXPECT_GT(body.velocity().x, 0.5f);
  // The moved paddle is where rays find it.
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({{-0.05f, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.sceneObject(), &paddle.sceneObject());
  // Switching to dynamic hands it to the simulation.
  kinematic.isKinematic = false;
  kinematic.useGravity = true;
  Step(10);
  EXPECT_LT(paddle.transform().position().y, -0.1f);
}

TEST_F(PhysicsTest, CollidersOfABodyMakeOneShapeAndHitsNameTheCollider) {
  SceneObject& dumbbell = Object("dumbbell", {0, 5, 0});
  SphereCollider& left = dumbbell.AddComponent<SphereCollider>();
  left.center = {-1, 0, 0};
  SphereCollider& right = dumbbell.AddComponent<SphereCollider>();
  right.center = {1, 0, 0};
  Rigidbody& body = dumbbell.AddComponent<Rigidbody>();
  body.useGravity = false;
  Step();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({{1, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, &right);
  EXPECT_EQ(hit.rigidbody(), &body);
  ASSERT_TRUE(physics.Raycast({{-1, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, &left);
  // Both ends turn about the body's origin.
  body.SetAngularVelocity({0, 0, kPi / 2});  // a quarter turn per second about z
  Step(50);
  ASSERT_TRUE(physics.Raycast({{0, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, 6.5f, 0.02f);
}

TEST_F(PhysicsTest, UnloadingASceneRemovesItsColliders) {
  Scene& level = world.CreateScene("Level");
  world.SetActiveScene(level);
  Box("crate", {0, 0, 0}).sceneObject().AddComponent<Rigidbody>();
  Sphere("marker", {3, 0, 0});
  Step();
  EXPECT_EQ(physics.colliderCount(), 2u);
  world.UnloadSceneAsync(level);
  Step(2);
  EXPECT_EQ(physics.colliderCount(), 0u);
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({{3, 5, 0}, {0, -1, 0}}, hit));
}

}  // namespace
}  // namespace lumora::engine::testing

/*
 * Simulates touches on a globe and checks how the rotator turns drags into spin, with and without
 * a rigidbody, and when it reports start, end and failed rotations. The fixture sets up the
 * screen, the shared settings and a raycasting camera; MakeGlobe adds the globe and logs its
 * events, and Drag plays a press followed by a sideways move. Input is set between frames and
 * takes effect when the next one runs. The last test covers the automatic drift that gives way to
 * a touch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "src/carousel/auto_rotator.h"
#include "src/carousel/object_rotator.h"

namespace lumora {
namespace {

using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A unit globe 10 in front of the camera in the middle of a 1000 x 1000 screen, spun about y
// (and the camera's right axis) by 0.5 torque per pixel, damped by its body.
class ObjectRotatorTest : public ::testing::Test {
 protected:
  ObjectRotatorTest() {
    world.Global<engine::Screen>() = engine::Screen{1000, 1000, 160};
    auto& db = world.assets();
    horizontal = &db.Create<BoolData>("h");
    horizontal->Value = true;
    vertical = &db.Create<BoolData>("v");
    spindle = &db.Create<Vector3Data>("spindle");
    spindle->Value = Vector3::Up();
    sensitivity = &db.Create<FloatData>("sensitivity");
    sensitivity->Value = 0.5f;
    speed = &db.Create<FloatData>("speed");
    speed->Value = 10.0f;

    // Looking from z = -10 at a globe on the origin, the camera maps the screen centre (500, 500)
    // onto the middle of the sphere. That is the pixel the simulated presses use.
    engine::SceneObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<engine::PhysicsRaycaster>();
  }

  // The body pointer is set only when withBody is true and stays null otherwise, so tests without
  // a body must not read it.
  ObjectRotator& MakeGlobe(bool withBody, bool withAutoRotator = false) {
    engine::SceneObject& o = world.CreateObject("Globe");
    o.SetActive(false);
    o.AddComponent<engine::SphereCollider>().radius = 1.0f;
    if (withBody) {
      body = &o.AddComponent<engine::Rigidbody>();
      body->useGravity = false;
      body->angularDrag = 1.5f;
    }
    if (withAutoRotator) {
      AutoRotator& a = o.AddComponent<AutoRotator>();
      a.spindle = spindle;
      a.speed = speed;
    }
    ObjectRotator& r = o.AddComponent<ObjectRotator>();
    r.hasHorizontalRotation = horizontal;
    r.hasVerticalRotation = vertical;
    r.spindle = spindle;
    r.rotatatorSensitivity = sensitivity;
    // The three listeners append to one list, so the tests can check the order of events as well
    // as their number.
    r.OnRotateStartEvent.AddListener([this] { events.push_back("start"); });
    r.OnRotateEndEvent.AddListener([this] { events.push_back("end"); });
    r.OnFailedRotation.AddListener([this] { events.push_back("failed"); });
    o.SetActive(true);
    runner.RunFrames(3);  // presses count from the first physics step on
    return r;
  }

  // Presses the middle of the globe, moves right by `dx` over `frames` frames.
  void Drag(float dx, int frames, int finger = 0) {
    // The press gets a frame of its own before the first move. The travel is then split evenly:
    // 200 pixels over 10 frames is 20 a frame. The finger is still down on return, so the caller
    // has to lift it.
    input.TouchDown(finger, {500, 500});
    runner.RunFrame();
    for (int i = 1; i <= frames; ++i) {
      input.TouchMove(finger, {500 + dx * static_cast<float>(i) / frames, 500});
      runner.RunFrame();
    }
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::Input& input = world.Global<engine::Input>();
  BoolData* horizontal = nullptr;
  BoolData* vertical = nullptr;
  Vector3Data* spindle = nullptr;
  FloatData* sensitivity = nullptr;
  FloatData* speed = nullptr;
  engine::Rigidbody* body = nullptr;
  std::vector<std::string> events;
};

TEST_F(ObjectRotatorTest, ADragSpinsTheBodyWhichCoastsAndEndsOnceWhenItSlows) {
  ObjectRotator& r = MakeGlobe(true);
  Drag(200, 10);
  EXPECT_TRUE(r.isMouseDown);
  // Dragging right turns the front of the globe to the right: negative about +y.
  const float spin = body->angularVelocity().y;
  EXPECT_LT(spin, -1.0f);
  // Vertical rotation is off and the move is purely sideways, so nothing may leak into the x axis.
  EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-3f);
  input.TouchUp(0);
  runner.RunFrame();
  EXPECT_FALSE(r.isMouseDown);
  EXPECT_TRUE(r.isRotating);
  runner.RunFor(0.5);
  const float coasting = body->angularVelocity().y;
  EXPECT_LT(coasting, -0.5f);  // still turning after release, but slower: the body's damping
  // Both values are negative, so the greater one is the slower spin.
  EXPECT_GT(coasting, spin);
  EXPECT_THAT(events, ElementsAre("start"));
  // Gives the body up to 600 frames, ten seconds, to slow below the resting speed, and stops the
  // test if it does not.
  ASSERT_TRUE(runner.RunUntil([&] { return !r.isRotating; }, 600));
  EXPECT_LT(body->angularVelocity().Magnitude(), ObjectRotator::kRestingAngularSpeed);
  // Two more seconds at rest show that the end event is not raised again.
  runner.RunFor(2.0);
  EXPECT_THAT(events, ElementsAre("start", "end"));
}

TEST_F(ObjectRotatorTest, ASecondFingerEndsTheDrag) {
  ObjectRotator& r = MakeGlobe(true);
  Drag(100, 5);
  input.TouchDown(1, {800, 800});
  runner.RunFrame();
  EXPECT_FALSE(r.isMouseDown);
  const float spin = body->angularVelocity().y;
  input.TouchMove(0, {900, 500});  // no longer steers the globe
  runner.RunFrame();
  // Steering by another 300 pixels to the right would make the spin more negative. Equal or
  // greater means that only damping acted.
  EXPECT_GE(body->angularVelocity().y, spin);
  EXPECT_TRUE(r.isRotating);
}

TEST_F(ObjectRotatorTest, VerticalSpinFollowsTheCameraRightAxisOnlyWhenEnabled) {
  vertical->Value = true;
  horizontal->Value = false;
  MakeGlobe(true);
  // The touch is scripted by hand because Drag moves only sideways.
  input.TouchDown(0, {500, 500});
  runner.RunFrame();
  input.TouchMove(0, {500, 600});  // up the screen
  runner.RunFrames(3);
  EXPECT_GT(body->angularVelocity().x, 0.5f);
  EXPECT_NEAR(body->angularVelocity().y, 0.0f, 1e-3f);
}

TEST_F(ObjectRotatorTest, WithoutABodyTheDragTurnsTheObjectByDegrees) {
  sensitivity->Value = 0.5f;  // degrees per pixel
  ObjectRotator& r = MakeGlobe(false);
  Drag(60, 6);
  input.TouchUp(0);
  runner.RunFrames(3);
  // 60 pixels at 0.5 degrees each is 30 degrees, and a drag to the right is negative about y, so
  // the angle reads 330.
  EXPECT_NEAR(r.transform().eulerAngles().y, 360.0f - 30.0f, 0.1f);
}

TEST_F(ObjectRotatorTest, PressesOverUiOrWhileDisabledNeverStartADrag) {
  ObjectRotator& r = MakeGlobe(true);
  engine::SceneObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& button = world.CreateObject("Button", &canvas);
  button.AddComponent<engine::RectTransform>().SetSizeDelta({100, 100});
  button.AddComponent<engine::Image>();
  // Puts the button on the very pixel that Drag presses, in front of the globe.
  button.transform().SetPosition({500, 500, 0});
  Drag(100, 5);
  EXPECT_FALSE(r.isMouseDown);
  EXPECT_THAT(events, IsEmpty());
  // The finger has to be lifted and the canvas removed first, or the next Drag would not be a
  // fresh press that can reach the globe.
  input.TouchUp(0);
  world.Destroy(canvas);
  runner.RunFrame();

  r.DisableRotator();
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(r.IsRotatorEnabled());
  Drag(100, 5);
  EXPECT_FALSE(r.isMouseDown);
  // A press on the disabled rotator is reported as failed, whereas the one caught by the button
  // raised nothing at all.
  EXPECT_THAT(events, ElementsAre("failed"));
  EXPECT_NEAR(body->angularVelocity().Magnitude(), 0.0f, 1e-4f);
  input.TouchUp(0);
  runner.RunFrame();

  r.EnableRotator();
  EXPECT_FALSE(body->isKinematic);
  Drag(100, 5);
  EXPECT_TRUE(r.isMouseDown);
  // The log was never cleared, so it covers all three drags. No end appears because the last
  // finger is still down.
  EXPECT_THAT(events, ElementsAre("failed", "start"));
}

TEST_F(ObjectRotatorTest, DriftTurnsByTheSpeedEachPhysicsStepOnlyWhileUntouched) {
  ObjectRotator& r = MakeGlobe(false, true);
  // A second of frames need not hold exactly a second of physics steps, so the expected angle uses
  // the time actually stepped. One 0.02 s step is 0.2 degrees at this speed, more than the
  // tolerance.
  const double before = world.time().fixedTime;
  const float start = r.transform().eulerAngles().y;
  runner.RunFor(1.0);
  const double stepped = world.time().fixedTime - before;
  EXPECT_NEAR(r.transform().eulerAngles().y - start, 10.0f * stepped, 0.05f);

  // With no turn coming from the drag, any movement while the finger is down could only be drift.
  sensitivity->Value = 0.0f;  // a held finger that does not turn the globe
  input.TouchDown(0, {500, 500});
  runner.RunFrame();
  // Sampled a frame after the press, once the touch has registered.
  const float held = r.transform().eulerAngles().y;
  runner.RunFor(0.5);
  EXPECT_NEAR(r.transform().eulerAngles().y, held, 1e-3f);

  input.TouchUp(0);
  runner.RunFrame();
  // The finger is already up here, so it is this call and not a touch that has to keep the globe
  // still.
  r.GetComponent<AutoRotator>()->DisableAutoRotation();
  const float stopped = r.transform().eulerAngles().y;
  runner.RunFor(0.5);
  EXPECT_NEAR(r.transform().eulerAngles().y, stopped, 1e-3f);
}

}  // namespace
}  // namespace lumora

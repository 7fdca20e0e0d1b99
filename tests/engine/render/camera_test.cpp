/*
 * Checks how a camera maps between world space, screen pixels and viewport fractions, and which
 * layers it sees. Each test gets a fresh world holding one camera, tilted and away from the origin
 * so that mistakes in rotation or translation show. The tests change the camera's public fields
 * and query it again at once, without running a frame, so sizes and projections have to follow the
 * current field values.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/ui/screen.h"

namespace lumora::engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Members initialise in declaration order and each uses the one before it, so runner must stay
// first and camera last.
struct CameraFixture : ::testing::Test {
  FrameRunner runner;
  World& world = runner.world();
  SceneObject& object = world.CreateObject("Camera");
  Camera& camera = object.AddComponent<Camera>();
  CameraFixture() {
    world.Global<Screen>() = {1080, 1920};
    object.transform().SetPosition({1, 2, -10});
    object.transform().SetRotation(Quaternion::Euler(10, 20, 0));
  }
};

TEST_F(CameraFixture, SizesComeFromTheScreenOrTheTargetTexture) {
  EXPECT_EQ(camera.pixelWidth(), 1080);
  EXPECT_EQ(camera.pixelHeight(), 1920);
  EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
  // The rect is in fractions of the output: half of 1080 is 540 and half of 1920 is 960.
  camera.rect = {0.5f, 0, 0.5f, 0.5f};
  EXPECT_EQ(camera.pixelWidth(), 540);
  EXPECT_EQ(camera.pixelHeight(), 960);

  RenderTexture target(200, 100);
  camera.targetTexture = &target;
  // Back to the default rect, so the whole texture counts and the aspect is 200 / 100 = 2.
  camera.rect = {};
  EXPECT_EQ(camera.pixelWidth(), 200);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTrip) {
  const Vector3 ahead = object.transform().position() + object.transform().forward() * 8;
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    camera.orthographic = orthographic;
    // Straight ahead lands in the middle of the screen at its distance.
    ExpectNear(camera.WorldToScreenPoint(ahead), {540, 960, 8});
    // z is the distance from the camera, so the two opposite screen corners and an inner point are
    // each tried at a different depth.
    for (const Vector3 screen :
         {Vector3{0, 0, 1}, Vector3{1080, 1920, 50}, Vector3{100, 1500, 3}}) {
      ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen)), screen);
    }
  }
}

TEST_F(CameraFixture, ViewportCornersMatchTheFieldOfView) {
  object.transform().SetPosition({});
  object.transform().SetRotation(Quaternion::Identity());
  camera.fieldOfView = 90;
  // At distance 2 a 90-degree view is 4 units tall and 4 * aspect wide.
  ExpectNear(camera.ViewportToWorldPoint({1, 1, 2}), {2 * camera.aspect(), 2, 2});
  camera.orthographic = true;
  camera.orthographicSize = 3;
  // The orthographic size is half the view height, so the bottom edge is at -3 whatever the
  // distance; the 5 only comes back as z.
  ExpectNear(camera.ViewportToWorldPoint({0, 0, 5}), {-3 * camera.aspect(), -3, 5});
  // A camera's own scale does not change what it sees.
  object.transform().SetLocalScale({4, 4, 4});
  ExpectNear(camera.ViewportToWorldPoint({0, 0, 5}), {-3 * camera.aspect(), -3, 5});
}

TEST_F(CameraFixture, CullingMaskSelectsLayers) {
  SceneObject& thing = world.CreateObject("Thing");
  thing.SetLayer(5);
  EXPECT_TRUE(camera.CanSee(thing));
  camera.cullingMask = ~(1 << 5);
  EXPECT_FALSE(camera.CanSee(thing));
  camera.cullingMask = 1 << 5;
  EXPECT_TRUE(camera.CanSee(thing));
  // The mask still holds only bit 5, so moving the object to layer 0 hides it without touching the
  // camera.
  thing.SetLayer(0);
  EXPECT_FALSE(camera.CanSee(thing));
}

}  // namespace
}  // namespace lumora::engine

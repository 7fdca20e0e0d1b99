/*
 * Drives four globe components through simulated frames and compares what they write with values
 * worked out by hand: shader floats, a loop's pitch, sprite frames and a rotation. Each test
 * builds its objects in the fixture's world, wires the component's public fields and then advances
 * the runner, because the effects show up only as frames pass. Smoothed values are given time to
 * settle before they are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "src/carousel/fluid_globe_controller.h"
#include "src/carousel/globe_audio.h"
#include "src/carousel/globe_spinner.h"
#include "src/carousel/globe_web_rotate.h"

namespace lumora {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct GlobeFeedbackTest : ::testing::Test {
  engine::FrameRunner runner;  // 1/60 s frames, 0.02 s physics steps
  // Has to stay below runner: members are initialised in declaration order, and this reference is
  // taken from it.
  engine::World& world = runner.world();
};

TEST_F(GlobeFeedbackTest, TheShaderGetsATimeOffsetGrowingATenthASecondAndTheLowPassedSpin) {
  engine::SceneObject& body = world.CreateObject("Body");
  body.AddComponent<engine::SphereCollider>();
  auto& rb = body.AddComponent<engine::Rigidbody>();
  rb.useGravity = false;
  rb.angularDrag = 0.0f;
  engine::SceneObject& surface = world.CreateObject("Surface", &body);
  // The surface stays inactive while its fields are wired, so the controller first becomes active
  // with its material and parent already set.
  surface.SetActive(false);
  auto& material = world.assets().Create<engine::Material>("globe");
  surface.AddComponent<engine::MeshRenderer>().sharedMaterial = &material;
  auto& fluid = surface.AddComponent<FluidGlobeController>();
  fluid.rootMaterial = &material;
  fluid.globeParent = &body;
  surface.SetActive(true);

  runner.RunFrames(60);
  // Sixty frames make one second, which adds 0.1 to a start value of 120.
  EXPECT_NEAR(material.GetFloat("_TimeOffset"), 120.0f + 0.1f, 1e-3f);
  EXPECT_NEAR(material.GetFloat("_Mouse"), 0.0f, 1e-6f);

  rb.SetAngularVelocity({0, 4, 0});
  runner.RunFrames(300);  // long enough for the low-pass to settle on -0.05 x 4
  EXPECT_NEAR(fluid.spinStrength, -0.2f, 0.01f);
  EXPECT_NEAR(material.GetFloat("_Mouse"), fluid.spinStrength, 0.01f);

  // A build without physics spin keeps the strength where it is.
  fluid.webRender = true;
  // With the body stopped, a strength that still followed the spin would drift from -0.2 towards
  // 0, so exact equality shows it is held.
  rb.SetAngularVelocity({});
  const float kept = fluid.spinStrength;
  runner.RunFrames(30);
  EXPECT_EQ(fluid.spinStrength, kept);
}

TEST_F(GlobeFeedbackTest, TheLoopPitchRisesWithTheTurnAndSettlesBackAtRest) {
  engine::SceneObject& globe = world.CreateObject("Globe");
  auto& audio = globe.AddComponent<GlobeAudio>();
  engine::SceneObject& speaker = world.CreateObject("Speaker");
  audio.SetAudioSource(speaker.AddComponent<engine::AudioSource>());
  runner.RunFrame();

  struct Case {
    float degreesPerFrame;
    float pitch;  // where the pitch settles: clamp(|step| / 4, 1, 1.3)
  };
  // Per frame the globe turns by this much about y; a 0.02 s physics step spans one or two
  // frames. A turn across 0 degrees counts as the few degrees it is.
  for (const Case& c : {Case{8.0f, 1.3f}, Case{0.0f, 1.0f}, Case{-6.0f, 1.3f}, Case{0.0f, 1.0f},
                        Case{1.5f, 1.0f}}) {
    SCOPED_TRACE(c.degreesPerFrame);
    float highest = 0.0f;
    for (int i = 0; i < 480; ++i) {  // two whole turns at 1.5 degrees
      globe.transform().Rotate({0, c.degreesPerFrame, 0});
      runner.RunFrame();
      // The first 240 frames let the pitch leave the previous case's value. At 1.5 degrees a frame
      // the other 240 make a full turn, so the angle wraps inside the measured half; a wrap read
      // as 358.5 degrees would push the pitch up to 1.3 and show in the peak.
      if (i >= 240) highest = std::max(highest, audio.audioSource->pitch);
    }
    EXPECT_NEAR(audio.audioSource->pitch, c.pitch, 0.01f);
    EXPECT_NEAR(highest, c.pitch, 0.01f);
  }
}

TEST_F(GlobeFeedbackTest, TheSpinnerCyclesItsFramesAndWithoutFramesDoesNothing) {
  engine::SceneObject& o = world.CreateObject("Spinner");
  auto& image = o.AddComponent<engine::Image>();
  auto& spinner = o.AddComponent<GlobeSpinner>();
  spinner.image = &image;
  spinner.fps = 10;
  runner.RunFrames(30);  // no frames: nothing shown, nothing fails
  EXPECT_FALSE(image.sprite);
  EXPECT_EQ(spinner.curFrame, 0);

  std::vector<engine::Sprite*> sprites;
  for (int i = 0; i < 3; ++i) {
    auto& sprite = world.assets().Create<engine::Sprite>("");
    sprites.push_back(&sprite);
    spinner.frames.emplace_back(&sprite);
  }
  std::vector<int> shown;
  for (int i = 0; i < 42; ++i) {  // 0.7 s at 10 frames a second
    runner.RunFrame();
    for (int k = 0; k < 3; ++k) {
      // A sprite stays up for about six frames at this rate, so only a change from the last
      // recorded index is stored.
      if (image.sprite.Get() == sprites[static_cast<std::size_t>(k)] &&
          (shown.empty() || shown.back() != k)) {
        shown.push_back(k);
      }
    }
  }
  // Seven steps fit in 0.7 s. The list opens with 1 because the image stays empty until the first
  // step moves the index on from 0.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));

  spinner.active = false;
  const int frame = spinner.curFrame;
  runner.RunFrames(30);
  EXPECT_EQ(spinner.curFrame, frame);
}

TEST_F(GlobeFeedbackTest, TheWebRotationTurnsOnceEveryRotateTimeTowardsNegativeAngles) {
  engine::SceneObject& globe = world.CreateObject("Globe");
  auto& rotate = world.CreateObject("Driver").AddComponent<GlobeWebRotate>();
  rotate.globe = &globe;
  runner.RunFrame();
  runner.RunFor(5.0);  // a quarter of 20 s
  const Quaternion expected = Quaternion::Euler(0, -180.0f - 90.0f, 0);
  // Compares rotations instead of Euler angles, since -270 and 90 degrees are the same pose. One
  // frame turns 360 / 20 / 60 = 0.3 degrees, so the tolerance allows for a single frame of timing
  // slack.
  EXPECT_LT(Quaternion::Angle(globe.transform().rotation(), expected), 0.5f);
  runner.RunFor(15.0);
  EXPECT_LT(Quaternion::Angle(globe.transform().rotation(), Quaternion::Euler(0, -180, 0)), 0.5f);
}

}  // namespace
}  // namespace lumora

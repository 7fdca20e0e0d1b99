/*
 * Checks the controller's lens: head turns from a scripted face tracker set a shared dancing flag,
 * and the music fades between 0.7 and 1.0 by that flag. The fixture gives controller and reward
 * the same flag, so data runs from Head() through the controller to the volume. EnterFaceScene
 * comes before Head(), and the first picture after it just sets the starting angle. The fade can
 * also be driven by setting the flag directly.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_settings.h"
#include "src/capture/record_button_events.h"
#include "src/experience/face_controller.h"
#include "src/experience/face_tracking_adapter.h"
#include "src/nigeria/nigeria_controller.h"
#include "src/nigeria/shaku_music_player.h"
#include "src/nigeria/shaku_reward.h"
#include "tests/src/experience/scripted_face_tracking.h"
#include "tests/src/nigeria/nigeria_rig.h"

namespace lumora {
namespace {

using engine::Vector3;
using testing::NigeriaRig;

TEST(NigeriaHeadTurn, OneAxisPastItsThresholdIsADanceMeasuredTheShortWayRound) {
  NigeriaRig rig;
  FloatData& threshold = rig.world.assets().Create<FloatData>("threshold");
  threshold.Value = 0.5f;  // 22.5 degrees about x, 15 about y, 7.5 about z per frame
  rig.controller->shakuRewardHeadThreshold = &threshold;
  struct Case {
    Vector3 previous, current;
    bool dancing;
  } cases[] = {
      {{0, 359, 0}, {0, 1, 0}, false},     // 2 degrees across 0, not 358
      {{0, 350, 0}, {0, 6, 0}, true},      // 16 across 0
      {{0, 350, 0}, {0, 5, 0}, false},     // exactly 15: not more than the threshold
      {{0, 0, 0}, {22.6f, 0, 0}, true},    // x alone
      {{0, 0, 355}, {0, 0, 3}, true},      // z alone, across 0
      {{10, 10, 10}, {32, 24, 17}, false}  // every axis just below
  };
  // 350 to 6 is 16 degrees the short way and passes 15. One axis is enough, but axes don't add up:
  // 22, 14 and 7 degrees together are no dance, since none passes its own limit.
  for (const Case& c : cases) {
    EXPECT_EQ(rig.controller->HeadTurned(c.previous, c.current), c.dancing)
        << c.previous.y << " -> " << c.current.y;
  }
}

// The Nigeria controller in its lens: a face scene over a scripted face tracker, and the
// reward with its music (playing at the low volume) and the shared dancing flag.
class NigeriaLensTest : public ::testing::Test {
 protected:
  NigeriaLensTest() {
    engine::ProvideService<engine::FaceTracking>(rig.world, face);
    threshold.Value = 0.5f;
    rig.controller->shakuRewardHeadThreshold = &threshold;
    rig.controller->isDancingData = &dancing;

    engine::SceneObject& object = rig.world.CreateObject("Reward");
    // Inactive while components are added and linked, so that they wake with their references in
    // place; the face scene's root is built the same way.
    object.SetActive(false);
    music = &object.AddComponent<engine::AudioSource>();
    music->clip = &clip;
    music->loop = true;
    music->volume = 0.7f;
    player = &object.AddComponent<ShakuMusicPlayer>();
    player->audioSource = music;
    reward = &object.AddComponent<ShakuReward>();
    reward->shakuMusicPlayer = player;
    reward->isDancingData = &dancing;
    object.SetActive(true);
    rig.controller->shakuReward = reward;
  }

  // The face scene comes in, is handed over, and its tracker delivers a first picture.
  void EnterFaceScene() {
    engine::SceneObject& root = rig.world.CreateObject("FaceTracker");
    root.SetActive(false);
    auto& adapter = root.AddComponent<FaceTrackingAdapter>();
    adapter.faceCamera =
        &rig.world.CreateObject("FaceCamera", &root).AddComponent<engine::Camera>();
    faceController = &rig.world.CreateObject("Face", &root).AddComponent<FaceController>();
    adapter.faceController = faceController;
    faceRoot = &root;
    effect = &root.AddComponent<ExperienceEffectBase>();
    root.SetActive(true);
    rig.controller->currentType = ExperienceType::FaceTracker;
    rig.controller->OnEffectBaseAvailable(effect);
    rig.runner.RunFrame();
  }
  void LeaveFaceScene() {
    // The adapter, face and effect go with the root, so the fixture's pointers to them are stale
    // until EnterFaceScene runs again.
    rig.world.Destroy(*faceRoot);
    rig.runner.RunFrame();
  }
  // The tracker sees the head turned `yaw` degrees; one frame runs.
  void Head(float yaw) {
    // The yaw is an absolute angle, not a step: the turn is the difference from the picture sent
    // before.
    engine::FaceFrame frame = testing::ScriptedFaceTracking::Faces(1);
    frame.faces[0].pose.rotation = engine::Quaternion::Euler(0, yaw, 0);
    face->Send(frame);
    rig.runner.RunFrame();
  }

  NigeriaRig rig;
  std::shared_ptr<testing::ScriptedFaceTracking> face =
      std::make_shared<testing::ScriptedFaceTracking>();
  FloatData threshold;
  BoolData dancing;
  engine::AudioClip clip{"music", 1, 1000, std::vector<float>(10000)};
  engine::AudioSource* music = nullptr;
  ShakuMusicPlayer* player = nullptr;
  ShakuReward* reward = nullptr;
  engine::SceneObject* faceRoot = nullptr;
  FaceController* faceController = nullptr;
  ExperienceEffectBase* effect = nullptr;
};

TEST_F(NigeriaLensTest, ATurnOfTheHeadStartsTheDanceOnceTheCameraRuns) {
  EnterFaceScene();
  EXPECT_TRUE(rig.controller->lensInit);
  // Entering sets up the lens alone; the camera counts as running once a face frame has been sent.
  EXPECT_FALSE(rig.controller->cameraInit);
  Head(0);
  EXPECT_TRUE(rig.controller->cameraInit);
  Head(10);
  EXPECT_FALSE(dancing.Value) << "10 degrees in a frame is below the 15 degree threshold";
  Head(30);
  EXPECT_TRUE(dancing.Value);
}

TEST_F(NigeriaLensTest, LeavingTheLensAndComingBackListensToTheNewCameraWithTheFlagReset) {
  EnterFaceScene();
  Head(0);
  Head(30);
  ASSERT_TRUE(dancing.Value);
  const engine::Ref<FaceController> old(faceController);
  LeaveFaceScene();
  EXPECT_FALSE(rig.controller->lensInit);
  EXPECT_FALSE(rig.controller->cameraInit);
  EXPECT_FALSE(dancing.Value);
  EXPECT_FALSE(old);

  EnterFaceScene();
  // Measured from the old camera's 30 this would be a 60 degree turn, so the previous angle must
  // not outlive the lens.
  Head(-30);  // the new camera's first picture: only the starting angle
  EXPECT_TRUE(rig.controller->cameraInit);
  EXPECT_FALSE(dancing.Value);
  Head(0);
  EXPECT_TRUE(dancing.Value);
}

TEST_F(NigeriaLensTest, EachLensRefreshesTheLightingOnItsFirstFrameOnly) {
  // In skybox mode the ambient light is taken from the sky when the lighting is refreshed, and
  // recolouring the material later leaves ambient() as it was. So ambient() tells which sky was up
  // at the last refresh.
  auto& settings = rig.world.Global<engine::RenderSettings>();
  settings.ambientMode = engine::AmbientMode::Skybox;
  engine::Material sky("Unlit");
  settings.skybox = &sky;
  const auto lensSky = [&](engine::Color c) {
    sky.SetColor(c);
    return c;
  };

  const engine::Color first = lensSky({0.2f, 0.3f, 0.4f, 1});
  EnterFaceScene();
  EXPECT_EQ(settings.ambient(), first);
  lensSky({0.9f, 0.1f, 0.1f, 1});
  Head(0);
  Head(5);
  EXPECT_EQ(settings.ambient(), first) << "later frames keep the lens's light";

  LeaveFaceScene();
  const engine::Color second = lensSky({0.5f, 0.6f, 0.1f, 1});
  EnterFaceScene();
  EXPECT_EQ(settings.ambient(), second);
}

TEST_F(NigeriaLensTest, TheMusicSwellsWhileDancingWithinItsFadeTime) {
  dancing.SetValue(true);
  // 9 frames, then 10 more: the fade must be under way after the first run and finished within 19
  // frames, about 0.317 s. The way down gets the same 19 in one run.
  rig.Run(0.15);
  EXPECT_GT(music->volume, 0.7f);
  EXPECT_LT(music->volume, 1.0f);
  rig.Run(0.17);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
  dancing.SetValue(false);
  rig.Run(0.32);
  EXPECT_FLOAT_EQ(music->volume, 0.7f);
}

TEST_F(NigeriaLensTest, WhileThePreviewIsOpenTheMusicIsSilentWhateverTheHeadDoes) {
  EnterFaceScene();
  Head(0);
  dancing.SetValue(true);
  rig.Run(0.1);  // part way up
  RecordButtonEvents::Of(rig.world).PreviewOpened.Raise();
  // No frame runs between the event and this check, so the volume has to drop in the event's
  // handler, cutting off the fade under way.
  EXPECT_EQ(music->volume, 0.0f);
  for (float yaw : {40.0f, 0.0f, 40.0f}) Head(yaw);
  ASSERT_TRUE(dancing.Value);
  // About three times the length of a fade, so one left running would have raised the volume by
  // now.
  rig.Run(1.0);
  EXPECT_EQ(music->volume, 0.0f);

  RecordButtonEvents::Of(rig.world).PreviewClosed.Raise();
  // Closing brings back the low volume at once; the turn from 40 to 0 below then lets it swell
  // from there.
  EXPECT_FLOAT_EQ(music->volume, 0.7f);
  Head(0);
  rig.Run(0.32);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

}  // namespace
}  // namespace lumora

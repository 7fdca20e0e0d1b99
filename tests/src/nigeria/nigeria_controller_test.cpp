/*
 * Drives the controller with scripted touches, camera poses and 60 Hz frames, then checks where
 * the challenge stands, its apparent size and heading, the toasts shown and the state machines. A
 * typical test adds a floor, brings in the plane scene, holds a finger at the screen's centre and
 * lets time run. A touch needs both the floor and the scene to place the challenge, and
 * rig.placed() stays null until the touch's second frame. The scale and yaw formulas are also
 * called directly.
 */
#include "src/nigeria/nigeria_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ar/ar_tracked_plane.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/src/nigeria/nigeria_rig.h"

namespace lumora {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::NigeriaRig;

constexpr float kNear = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A button of `size` pixels centred on the screen, over the floor the camera sees there.
void AddButton(NigeriaRig& rig, Vector2 size) {
  engine::SceneObject& canvas = rig.world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& button = rig.world.CreateObject("Button", &canvas);
  button.AddComponent<engine::RectTransform>().SetSizeDelta(size);
  button.AddComponent<engine::Image>();
  const Vector2 centre = rig.ScreenCentre();
  button.transform().SetPosition({centre.x, centre.y, 0});
}

TEST(NigeriaPlacement, OnlyAFingerHeldOnTheFloorAfterItsFirstFramePlaces) {
  struct Case {
    const char* name;
    std::function<void(NigeriaRig&)> touch;
    bool places;
  };
  // The tap ends before a frame has run and the cancel comes after one, so neither finger is down
  // on the second frame, which would place. The 100 pixel button reaches 50 pixels from the
  // centre, so a finger moved by 300 is off it and still places nothing: where the touch began
  // decides.
  const Case cases[] = {
      {"held", [](NigeriaRig& r) { r.input().TouchDown(0, r.ScreenCentre()); }, true},
      {"moved",
       [](NigeriaRig& r) {
         r.input().TouchDown(0, r.ScreenCentre());
         r.runner.RunFrame();
         r.input().TouchMove(0, r.ScreenCentre() + Vector2{0, 20});
       },
       true},
      {"tapped",
       [](NigeriaRig& r) {
         r.input().TouchDown(0, r.ScreenCentre());
         r.input().TouchUp(0);
       },
       false},
      {"cancelled",
       [](NigeriaRig& r) {
         r.input().TouchDown(0, r.ScreenCentre());
         r.runner.RunFrame();
         r.input().TouchCancel(0);
       },
       false},
      {"over a button",
       [](NigeriaRig& r) {
         AddButton(r, {400, 400});
         r.input().TouchDown(0, r.ScreenCentre());
       },
       false},
      {"from a button onto the floor",
       [](NigeriaRig& r) {
         AddButton(r, {100, 100});
         r.input().TouchDown(0, r.ScreenCentre());
         r.runner.RunFrame();
         r.input().TouchMove(0, r.ScreenCentre() + Vector2{0, -300});
       },
       false},
      {"off the floor",
       [](NigeriaRig& r) {
         // A pitch of 45 looks down at the floor, so -30 looks up and the centre ray never meets
         // it.
         r.ar->SetCameraPose({{0, 1.4f, 0}, engine::Quaternion::Euler(-30, 0, 0)});
         r.input().TouchDown(0, r.ScreenCentre());
       },
       false},
  };
  for (const Case& c : cases) {
    NigeriaRig rig;
    rig.AddFloor();
    rig.EnterPlaneScene();
    c.touch(rig);
    // A held touch places on its second frame, so four frames give one that must not place ample
    // chance to do so.
    rig.runner.RunFrames(4);
    EXPECT_EQ(rig.placed() != nullptr, c.places) << c.name;
  }
}

TEST(NigeriaPlacement, PlacingStopsThePlanesAndAutoFocusAndPutsTheChallengeOnTheHit) {
  NigeriaRig rig;
  rig.AddFloor();
  rig.EnterPlaneScene();
  ASSERT_FALSE(rig.planes->trackables().empty());
  EXPECT_TRUE(rig.cameraManager->autoFocusRequested);
  rig.input().TouchDown(0, rig.ScreenCentre());
  rig.runner.RunFrame();
  EXPECT_EQ(rig.placed(), nullptr) << "the touch's first frame";
  rig.runner.RunFrame();
  ASSERT_NE(rig.placed(), nullptr);
  // The camera is 1.4 m up and looks 45 degrees down along +z, so its centre ray meets the floor
  // 1.4 m ahead.
  ExpectNear(rig.placed()->transform().position(), {0, 0, 1.4f}, 0.01f);
  EXPECT_FALSE(rig.planes->enabled());
  for (engine::ARTrackedPlane* plane : rig.planes->trackables())
    EXPECT_FALSE(plane->sceneObject().activeSelf());
  EXPECT_FALSE(rig.cameraManager->autoFocusRequested);
}

TEST(NigeriaPlacement, TheChallengeFollowsTheFingerOnlyUntilItStarts) {
  NigeriaRig rig;
  rig.AddFloor();
  rig.EnterPlaneScene();
  rig.shaku.machine->ChangeToState(rig.shaku[1]);  // init
  rig.HoldAtCentre();
  ASSERT_NE(rig.placed(), nullptr);
  const Vector3 first = rig.placed()->transform().position();

  rig.input().TouchMove(0, rig.ScreenCentre() + Vector2{200, 0});
  rig.runner.RunFrame();
  const Vector3 dragged = rig.placed()->transform().position();
  EXPECT_GT(dragged.x, first.x + 0.1f);
  EXPECT_NEAR(dragged.y, 0.0f, 0.01f);

  // The finger goes to the other side of the centre, so a challenge still following it would end
  // up at negative x.
  for (std::size_t state : {2u, 3u}) {  // started, complete
    rig.shaku.machine->ChangeToState(rig.shaku[state]);
    rig.input().TouchMove(0, rig.ScreenCentre() + Vector2{-200, 0});
    rig.runner.RunFrame();
    ExpectNear(rig.placed()->transform().position(), dragged, 0.01f);
  }
}

TEST(NigeriaScale, TheApparentSizeGrowsWithTheCameraHeightBetweenItsLimits) {
  NigeriaRig rig;
  struct Case {
    float height;
    float apparent;  // times the authored size: 1 / origin scale
  } cases[] = {{-0.5f, 0.3f}, {0.0f, 0.3f}, {0.5f, 1.05f},
               {1.2f, 2.1f},  {1.8f, 3.0f}, {2.6f, 3.0f}};
  // The apparent size is 0.3 + 1.5 x height, with the height held to 0..1.8: 0.5 gives 1.05, and
  // 2.6 counts as 1.8 and gives 3.0. TargetScale returns the inverse because the origin is scaled:
  // shrunk to a third, it makes the content look three times as large.
  for (const Case& c : cases) {
    EXPECT_NEAR(1.0f / rig.controller->TargetScale(c.height), c.apparent, kNear) << c.height;
  }
}

TEST(NigeriaScale, LimitsThatReachZeroOrBelowStillGiveAFinitePositiveScale) {
  NigeriaRig rig;
  NigeriaController& c = *rig.controller;
  struct Case {
    float scaleMin, scaleMax, scaleCorrection, height;
    float apparent;  // 0.01 is the smallest apparent size shown
  } cases[] = {
      {0.0f, 1.8f, 1.5f, 0.0f, 0.01f},    // level with the content: was 1 / 0
      {0.0f, 1.8f, 1.5f, -1.0f, 0.01f},   // below it
      {0.0f, 1.8f, 1.5f, 0.004f, 0.01f},  // just above: 0.006 is below the floor
      {0.0f, 1.8f, 1.5f, 1.0f, 1.5f},     // higher up the formula holds
      {-0.5f, 1.8f, 1.5f, 0.2f, 0.01f},   // a negative sum would mirror the content
      {-0.5f, 1.8f, 1.5f, 1.0f, 1.0f},    //
      {0.3f, 1.8f, -1.0f, 1.0f, 0.01f},   // shrinking with height down past zero
      {0.3f, -1.0f, 1.5f, 1.0f, 0.3f},    // no height range: the camera counts as level
      {0.0f, 1.8f, 1.5f, NAN, 0.01f},     // no camera height at all
  };
  // The size is scaleMin + scaleCorrection x height, then raised to at least 0.01: 0.3 - 1.0 x 1.0
  // is -0.7 and becomes 0.01, while -0.5 + 1.5 x 1.0 stays 1.0. One controller serves every case,
  // so all three limits are written each round.
  for (const Case& k : cases) {
    c.scaleMin = k.scaleMin;
    c.scaleMax = k.scaleMax;
    c.scaleCorrection = k.scaleCorrection;
    const float scale = c.TargetScale(k.height);
    EXPECT_TRUE(std::isfinite(scale)) << k.scaleMin << " " << k.height;
    EXPECT_NEAR(1.0f / scale, k.apparent, kNear) << k.scaleMin << " " << k.height;
  }
}

TEST(NigeriaScale, TheOriginScalesAboutTheChallengeSoTheFloorStaysUnderIt) {
  NigeriaRig rig;
  rig.AddFloor();
  rig.EnterPlaneScene();
  rig.HoldAtCentre();
  ASSERT_NE(rig.placed(), nullptr);
  const Vector3 spot = rig.placed()->transform().position();
  // The finger stays down while the origin shrinks. Scaling about the challenge leaves the camera
  // 0.58 m above and 0.58 m behind it, on the same 45 degree line, so the centre ray keeps hitting
  // the same spot.
  rig.Run(3.0);
  // 1.4 m of real camera height: 1.4 x 1.5 + 0.3 = 2.4 times the size.
  const float s = rig.origin->transform().localScale().x;
  EXPECT_NEAR(1.0f / s, 2.4f, 0.01f);
  ExpectNear(rig.placed()->transform().position(), spot);
  // The session's floor point under the challenge is still where the challenge stands.
  const Vector3 floorUnder = rig.origin->transform().TransformPoint({spot.x, 0, spot.z});
  // Scaled about the world's zero instead, the floor point at z 1.4 would land at 1.4 / 2.4 =
  // 0.58.
  ExpectNear(floorUnder, spot, 0.01f);
  EXPECT_NEAR(rig.origin->camera->transform().position().y - spot.y, 1.4f * s, 0.01f);
}

TEST(NigeriaFacing, TheChallengeTurnsAboutTheVerticalAwayFromTheCamera) {
  struct Case {
    Vector3 content;
    float yaw;
  } cases[] = {{{0, 0, 2}, 0}, {{2, 0, 0}, 90}, {{-2, -1, 0}, -90}, {{1, 0, -1}, 135}};
  // The yaw is the level heading from camera to content, 0 along +z and 90 along +x, whatever the
  // heights. Content at x 1, z -1 lies midway between +x and -z, hence 135.
  for (const Case& c : cases) {
    EXPECT_NEAR(NigeriaController::FacingYaw({0, 1.4f, 0}, c.content), c.yaw, kNear);
  }

  NigeriaRig rig;
  rig.AddFloor();
  rig.EnterPlaneScene();
  rig.HoldAtCentre();
  ASSERT_NE(rig.placed(), nullptr);
  rig.placed()->transform().SetRotation(engine::Quaternion::Euler(20, 0, 10));
  rig.input().TouchUp(0);
  rig.ar->SetCameraPose({{1.4f, 1.4f, 1.4f}, engine::Quaternion::Euler(45, -90, 0)});
  rig.Run(2.0);
  const Vector3 euler = rig.placed()->transform().eulerAngles();
  EXPECT_NEAR(euler.x, 0, 0.01f);
  EXPECT_NEAR(euler.z, 0, 0.01f);
  const float expected = NigeriaController::FacingYaw(rig.origin->camera->transform().position(),
                                                      rig.placed()->transform().position());
  // A heading of -90 can be read back as 270; DeltaAngle goes the short way round and gives 0 for
  // that pair.
  EXPECT_NEAR(engine::DeltaAngle(euler.y, expected), 0, 0.5f);

  // Content whose front is +z is turned round to look at the camera.
  rig.controller->facingYawOffset = 180.0f;
  rig.Run(2.0);
  const Vector3 front = rig.placed()->transform().forward();
  const Vector3 toCamera =
      rig.origin->camera->transform().position() - rig.placed()->transform().position();
  EXPECT_GT(Vector3::Dot(front, Vector3{toCamera.x, 0, toCamera.z}.Normalized()), 0.999f);

  // The challenge's screen canvas stays under it and laid out over the screen, unturned;
  // its stage turns with it.
  engine::SceneObject* canvas = rig.world.FindObject("ChallengeCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->parent(), rig.placed());
  EXPECT_NEAR(
      engine::Quaternion::Angle(canvas->transform().rotation(), engine::Quaternion::Identity()), 0,
      0.01f);
  const Vector3 middle = canvas->transform().position();
  EXPECT_EQ((Vector2{middle.x, middle.y}), rig.ScreenCentre());
  engine::SceneObject* stage = rig.world.FindObject("Stage");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->parent(), rig.placed());
}

TEST(NigeriaTips, TheTipsFollowTheFloorThePlacementAndTheClock) {
  NigeriaRig rig;
  rig.EnterPlaneScene();
  // The paired runs stop 0.1 s, or 6 frames, before and after a tip is due. Logged searches
  // everything captured so far and can't turn false again, so absence has to be checked first.
  rig.Run(0.9);
  EXPECT_FALSE(rig.Logged("ShowToast TIP_1"));
  rig.Run(0.2);
  EXPECT_TRUE(rig.Logged("ShowToast TIP_1"));

  rig.AddFloor();
  rig.runner.RunFrame();
  rig.Run(0.9);
  EXPECT_FALSE(rig.Logged("ShowToast TIP_2"));
  rig.Run(0.2);
  EXPECT_TRUE(rig.Logged("ShowToast TIP_2"));

  // From placement it takes 1 s to TIP_3, 3 + 1 s to START and 3 s more to the challenge, 8 s in
  // all; the runs below stop at 1.1, 4.9, 5.1, 7.9 and 8.1 s.
  rig.HoldAtCentre();
  rig.input().TouchUp(0);
  ASSERT_NE(rig.placed(), nullptr);
  rig.Run(1.1);  // the tip delay
  EXPECT_TRUE(rig.Logged("ShowToast TIP_3"));
  rig.Run(3.8);  // 3 s of the audio tip, then the tip delay
  EXPECT_FALSE(rig.Logged("ShowToast START"));
  rig.Run(0.2);
  EXPECT_TRUE(rig.Logged("ShowToast START"));
  rig.Run(2.8);
  EXPECT_FALSE(rig.shaku.In(2));
  rig.Run(0.2);
  EXPECT_TRUE(rig.shaku.In(2)) << "the challenge starts 3 s after the start tip";
}

TEST(NigeriaTips, LeavingThePlaneSceneRemovesTheChallengeAndStopsTheTips) {
  NigeriaRig rig;
  rig.AddFloor();
  rig.EnterPlaneScene();
  rig.HoldAtCentre();
  rig.input().TouchUp(0);
  ASSERT_NE(rig.placed(), nullptr);
  // A Ref reads as empty once its object is destroyed, where a plain pointer would dangle, so both
  // are taken beforehand.
  const engine::Ref<engine::SceneObject> challenge(rig.placed());
  const engine::Ref<engine::SceneObject> canvas(rig.world.FindObject("ChallengeCanvas"));
  ASSERT_TRUE(canvas);
  // The effect sits on the plane scene's root, so the origin, camera and managers go too, and the
  // rig's pointers to them must not be used afterwards.
  rig.world.Destroy(rig.effect->sceneObject());
  // Longer than the 8 s from placement to the challenge's start, so a sequence still running would
  // show.
  rig.Run(10.0);
  EXPECT_FALSE(challenge);
  EXPECT_FALSE(canvas);
  EXPECT_EQ(rig.controller->activePlacement.Get(), nullptr);
  EXPECT_FALSE(rig.Logged("ShowToast START"));
  EXPECT_FALSE(rig.shaku.In(2));
}

TEST(NigeriaWithoutAR, TheChallengeStandsBeforeTheCameraAndStartsWithoutAFloor) {
  NigeriaRig rig(/*arCapable=*/false);
  rig.EnterPlaneScene();
  // No floor or touch is needed here. The camera's pitch is left out of the distance: 2 m along
  // the tilted view would be just 1.4 m ahead.
  ASSERT_NE(rig.placed(), nullptr);
  // 2 m ahead along the camera's level heading, 1.3 m below it.
  ExpectNear(rig.placed()->transform().position(), {0, 0.1f, 2.0f}, 0.01f);
  rig.Run(1.1);
  EXPECT_FALSE(rig.Logged("ShowToast TIP_1"));
  EXPECT_TRUE(rig.Logged("ShowToast TIP_3"));
  rig.Run(7.0);
  EXPECT_TRUE(rig.shaku.In(2));
}

TEST(NigeriaFlow, TheChallengesEndOpensTheLensAndReplayGoesBackToTheIntro) {
  NigeriaRig rig;
  // No frame runs in this test, so the controller has to answer within ChangeToState itself. The
  // challenge's start leaves the flow in the lesson; its completion moves it to the lens.
  rig.flow.machine->ChangeToState(rig.flow[2]);
  rig.shaku.machine->ChangeToState(rig.shaku[2]);
  EXPECT_TRUE(rig.flow.In(2));
  rig.shaku.machine->ChangeToState(rig.shaku[3]);
  EXPECT_TRUE(rig.flow.In(3));
  rig.controller->ReplayExperience();  // no registry: straight to the intro
  EXPECT_TRUE(rig.flow.In(1));
}

}  // namespace
}  // namespace lumora

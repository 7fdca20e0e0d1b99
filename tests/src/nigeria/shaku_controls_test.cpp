/*
 * Tests the tap button on top of the hand-built challenge: its face colour, its count of releases,
 * its ring and its animator's speed. The fixture adds a registry holding a view and a toast, so a
 * hidden tip is read from a canvas group's alpha and not from a log line. The tests wake the rig
 * first, then drive the button with pointer events, track events or a tempo change, and run frames
 * where the effect takes time.
 */
#include "src/nigeria/shaku_controls.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "shaku_rig.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/ui/toast.h"

namespace lumora {
namespace {

// The button with the manager registry up, so its toast is a real one whose speech bubble
// the tutorial tip shows.
class ShakuControlsTest : public testing::ShakuRig {
 protected:
  ShakuControlsTest() {
    engine::SceneObject& registry = world.CreateObject("registry");
    // Inactive while it is assembled, so the toast has its canvas, group and bubble before it is
    // switched on.
    registry.SetActive(false);
    engine::SceneObject& viewObject = world.CreateObject("view", &registry);
    view = &viewObject.AddComponent<ViewManager>();
    registry.AddComponent<Managers>();
    engine::SceneObject& toastObject = world.CreateObject("toast", &registry);
    toast = &toastObject.AddComponent<Toast>();
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &toastObject);
    toast->canvas = &canvasObject.AddComponent<engine::Canvas>();
    toast->canvasGroup = &canvasObject.AddComponent<engine::CanvasGroup>();
    toast->speechBubble = &world.CreateObject("bubble", &canvasObject);
    registry.SetActive(true);
    view->Toast = toast;
  }

  // The tutorial tip, up in its bubble.
  void ShowTip() {
    // The active bubble marks this as the tutorial tip; with the alpha alone, releases hide
    // nothing.
    toast->speechBubble->SetActive(true);
    toast->canvasGroup->alpha = 1.0f;
  }
  void Press() {
    engine::PointerEventData e;
    controls->OnPointerDown(e);
  }
  void Release() {
    engine::PointerEventData e;
    controls->OnPointerUp(e);
  }
  engine::Color Face() const { return controls->image->color; }

  ViewManager* view = nullptr;
  Toast* toast = nullptr;
};

// The face flashes the press colour on every press, hit or miss, and every release brings
// the default colour back shortly after, however many releases came before.
TEST_F(ShakuControlsTest, EveryReleaseRestoresTheFaceColour) {
  Wake();
  challenge->StartGame();
  for (int i = 1; i <= 7; ++i) {
    // Odd presses land on a beat (11.0, 13.0), even ones half a beat off (12.5, 14.5).
    SetBeat(i % 2 ? 10.0 + i : 10.5 + i);  // hits and misses alternate
    Press();
    EXPECT_EQ(Face(), controls->pressColor) << "press " << i;
    EXPECT_TRUE(Took(*controls->animator, "Press"));
    Release();
    // The restore is due between 0.05 s and 0.12 s after the release, so the colour is read on
    // both sides of it.
    runner.RunFor(0.05);
    EXPECT_EQ(Face(), controls->pressColor) << "release " << i;
    runner.RunFor(0.07);
    EXPECT_EQ(Face(), controls->defaultColor) << "release " << i;
  }
}

TEST_F(ShakuControlsTest, APressCancelsTheRestoreOfTheReleaseBefore) {
  Wake();
  Press();
  Release();
  runner.RunFor(0.05);
  Press();
  // Long enough for the first release's restore to have fired had the second press not cancelled
  // it.
  runner.RunFor(0.2);
  EXPECT_EQ(Face(), controls->pressColor) << "held down";
  Release();
  runner.RunFor(0.12);
  EXPECT_EQ(Face(), controls->defaultColor);
}

TEST_F(ShakuControlsTest, TheFourthReleaseHidesTheTutorialTipAndCountsAgain) {
  Wake();
  ShowTip();
  for (int i = 0; i < 3; ++i) {
    Press();
    Release();
  }
  runner.RunFrame();
  EXPECT_EQ(toast->canvasGroup->alpha, 1.0f);
  Press();
  Release();
  // The count is back at 0 within the release itself, while the hiding is given two frames.
  EXPECT_EQ(controls->tapCount, 0);
  runner.RunFrames(2);
  EXPECT_EQ(toast->canvasGroup->alpha, 0.0f);
}

TEST_F(ShakuControlsTest, WithoutTheTipReleasesKeepCountingAndHideNothing) {
  Wake();
  toast->canvasGroup->alpha = 1.0f;  // some other tip, not in the bubble
  for (int i = 0; i < 6; ++i) {
    Press();
    Release();
  }
  // Six is past the fourth release: a count that started over without the tip would read 2 here.
  EXPECT_EQ(controls->tapCount, 6);
  runner.RunFrames(2);
  EXPECT_EQ(toast->canvasGroup->alpha, 1.0f);
}

TEST_F(ShakuControlsTest, TheRingFollowsTheTracksCurveTimesThreeClamped) {
  Wake();
  SetBeat(1.0);  // sample 500
  struct Case {
    engine::MusicEvent event;
    float size;
  };
  // Full size is 132. At sample 500 the first curve is (500 - 400) / 500 = 0.2 of the way, times
  // three 0.6; the second gives 0.5 * 3 = 1.5, clamped to 1. An event that carries text instead of
  // a curve closes the ring.
  const Case cases[] = {
      {{400, 900, engine::AnimationCurve::Linear(0, 0, 1, 1)}, 132.0f * 0.6f},
      {{0, 1000, engine::AnimationCurve::Linear(0, 0, 1, 1)}, 132.0f},
      {{500, 500, std::string("pulse")}, 0.0f},
  };
  for (const Case& c : cases) {
    RaiseTrack(c.event);
    EXPECT_NEAR(controls->mask->sizeDelta().x, c.size, 1e-3f);
    EXPECT_NEAR(controls->mask->sizeDelta().y, c.size, 1e-3f);
  }
}

TEST_F(ShakuControlsTest, TheTempoSetsTheButtonsAnimatorSpeed) {
  Wake();
  // Changed after waking, so the button has to follow the change and not just read the tempo once.
  speed->SetValue(1.25f);
  EXPECT_EQ(controls->animator->speed, 1.25f);
}

}  // namespace
}  // namespace lumora

/*
 * Steps a toast through showing, timed hiding, pausing and state changes, and checks its alpha,
 * text, canvas and placement as simulated time passes. The fixture builds the toast's object tree,
 * then tests call the toast itself or the static ToastUtils functions, which are given just the
 * world. Text and placement are set within Show, fades need frames, and Pause takes effect at
 * once. Before Start has run, the ToastUtils calls leave a log line and do not touch the toast.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "screens_fixture.h"
#include "src/framework/locale_manager.h"
#include "src/ui/toast.h"
#include "src/ui/toast_utils.h"

namespace lumora {
namespace {

// The toast as the main scene authors it: the component above the canvas object, which holds
// the group, the panel with the bubble and icon, and the label in its padding.
class ToastTest : public ::testing::Test, public testing::ScreensFixture {
 protected:
  // The root stays inactive while components are added and fields assigned, so the toast wakes
  // with its references set. The canvas is switched off before the root is switched on.
  ToastTest() {
    auto& db = world.assets();
    const auto value = [&db](float v) {
      auto& f = db.Create<FloatData>("");
      f.Value = v;
      return engine::Ref<FloatData>(f);
    };
    speed = value(0.5f);
    ease = &db.Create<EaseData>("");
    ease->Value = engine::Ease::Linear;

    engine::SceneObject& root = world.CreateObject("toast");
    root.SetActive(false);
    toast = &root.AddComponent<Toast>();
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &root);
    toast->canvas = &canvasObject.AddComponent<engine::Canvas>();
    toast->canvasGroup = &canvasObject.AddComponent<engine::CanvasGroup>();
    engine::SceneObject& panel = world.CreateObject("panel", &canvasObject);
    toast->rectTransform = &panel.AddComponent<engine::RectTransform>();
    toast->rectTransform->SetSizeDelta({600, 150});
    // Neither number equals a margin below: x = 40 shows that a placement changes the height
    // alone, and y = 7 differs from every height in the placement table.
    toast->rectTransform->SetAnchoredPosition({40, 7});
    toast->speechBubble = &world.CreateObject("bubble", &panel);
    toast->audioIcon = &world.CreateObject("icon", &panel);
    engine::SceneObject& labelObject = world.CreateObject("label", &panel);
    labelRect = &labelObject.AddComponent<engine::RectTransform>();
    // Stretched over the panel with no size difference, the label has a left offset of 0, so the
    // audio placement's 76 can be read directly from offsetMin.
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    toast->label = &labelObject.AddComponent<engine::Text>();
    toast->label->text = "authored";
    toast->marginBottom = value(-480);
    toast->marginTop = value(440);
    toast->marginSpeech = value(240);
    toast->marginLeft = value(76);
    toast->tweenSpeed = speed;
    toast->tweenEase = ease;
    canvasObject.SetActive(false);
    root.SetActive(true);
    view->Toast = toast;
  }

  float Alpha() const { return toast->canvasGroup->alpha; }
  bool CanvasActive() const { return toast->canvas->sceneObject().activeSelf(); }
  float PanelY() const { return toast->rectTransform->anchoredPosition().y; }

  Toast* toast = nullptr;
  engine::RectTransform* labelRect = nullptr;
  engine::Ref<FloatData> speed;
  engine::Ref<EaseData> ease;
};

TEST_F(ToastTest, StartsEmptyAndHidden) {
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(toast->label->text, "");
  EXPECT_FALSE(toast->speechBubble->activeSelf());
  EXPECT_FALSE(toast->audioIcon->activeSelf());
}

TEST_F(ToastTest, EachPlacementSetsTheHeightAndItsExtras) {
  struct Case {
    ToastPosition position;
    float y;
    bool bubble, icon;
    float labelLeft;
  };
  // The order of the rows matters. The unknown value 9 expects -480 because the audio row before
  // it left the panel there, while that row's icon and inset of 76 must be gone.
  const Case cases[] = {
      {ToastPosition::Bottom, -480, false, false, 0},
      {ToastPosition::Top, 440, false, false, 0},
      {ToastPosition::Middle, 0, false, false, 0},
      {ToastPosition::Speech, 240, true, false, 0},
      {ToastPosition::Audio, -480, false, true, 76},
      {static_cast<ToastPosition>(9), -480, false, false, 0},  // unknown: stays where it was
  };
  // Running through them in order also shows that each placement clears the last one's extras.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    toast->Show("tip", c.position, 0, 0);
    EXPECT_EQ(PanelY(), c.y);
    EXPECT_EQ(toast->rectTransform->anchoredPosition().x, 40) << "the horizontal place stays";
    EXPECT_EQ(toast->speechBubble->activeSelf(), c.bubble);
    EXPECT_EQ(toast->IsSpeechBubleActive(), c.bubble);
    EXPECT_EQ(toast->audioIcon->activeSelf(), c.icon);
    EXPECT_EQ(labelRect->offsetMin().x, c.labelLeft);
  }
}

// Delay, fade-in, duration and fade-out end at 1.0, 1.5, 3.5 and 4.0 s. The checks sit on either
// side of these limits, and the last one at full alpha comes shortly before 3.5 s, so changing one
// run time shifts every later check.
TEST_F(ToastTest, ATimedToastFadesInStaysAndFadesOut) {
  toast->Show("tip", ToastPosition::Bottom, 2.0f, 1.0f);
  EXPECT_EQ(toast->label->text, "tip");
  runner.RunFor(0.9);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(CanvasActive()) << "the canvas wakes when the fade starts, after the delay";
  runner.RunFor(0.35);
  EXPECT_TRUE(CanvasActive());
  EXPECT_GT(Alpha(), 0.0f);
  runner.RunFor(0.3);  // fade-in done at 1.5 s
  EXPECT_EQ(Alpha(), 1.0f);
  runner.RunFor(1.9);  // 3.4 s: delay + fade + most of the duration
  EXPECT_EQ(Alpha(), 1.0f);
  runner.RunFor(0.35);
  EXPECT_LT(Alpha(), 1.0f);
  runner.RunFor(0.5);  // 4.25 s: delay + fade + duration + fade have passed
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(CanvasActive());
}

// The first toast would begin to hide 5.5 s after its Show (0.5 s fade plus 5 s), which is 2.5 s
// into the 10 s run. Alpha still at 1 after that run shows that the second Show dropped the
// pending hide.
TEST_F(ToastTest, ANewShowReplacesTheToastAndItsAutoHide) {
  Start();
  toast->Show("first", ToastPosition::Speech, 5.0f, 0);
  runner.RunFor(3.0);
  toast->Show("second", ToastPosition::Middle, 0, 0);
  EXPECT_EQ(toast->label->text, "second");
  EXPECT_FALSE(toast->speechBubble->activeSelf());
  EXPECT_EQ(PanelY(), 0.0f);
  runner.RunFor(10.0);
  EXPECT_EQ(Alpha(), 1.0f) << "the first toast's auto-hide was cancelled; 0 keeps the second";
  ToastUtils::HideToast(world);
  runner.RunFor(0.6);
  EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(ToastTest, PausedItVanishesIgnoresRequestsAndStopsAFadeInThatIsRunning) {
  toast->Show("tip", ToastPosition::Bottom, 0, 0);
  runner.RunFor(0.25);
  ASSERT_GT(Alpha(), 0.0f);
  // Half of the 0.5 s fade has run, so alpha is near 0.5. Pause must clear alpha, text and canvas
  // within the call, before another frame runs.
  toast->Pause();
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(toast->label->text, "");
  EXPECT_FALSE(CanvasActive());
  runner.RunFor(1.0);
  EXPECT_EQ(Alpha(), 0.0f) << "the fade-in is stopped too: no tip in the capture";
  toast->Show("ignored", ToastPosition::Top, 0, 0);
  ToastUtils::HideToast(world);
  runner.RunFor(1.0);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(toast->label->text, "");
  toast->Resume();
  EXPECT_EQ(toast->label->text, "") << "stays empty until the next show";
  toast->Show("back", ToastPosition::Top, 0, 0);
  runner.RunFor(0.6);
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(ToastTest, AnAutoHideThatFiresWhilePausedDoesNothing) {
  toast->Show("tip", ToastPosition::Bottom, 1.0f, 0);
  runner.RunFor(0.6);
  // Setting the flag directly skips the clearing that Pause does, so alpha stays at 1. The hide
  // falls due at 1.5 s and would be finished by 2.0 s; the check comes at 2.6 s.
  toast->isPaused = true;  // paused without a reset
  runner.RunFor(2.0);
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(ToastTest, HidingAHiddenToastRunsTheFadeAndPutsTheCanvasToSleep) {
  toast->canvas->sceneObject().SetActive(true);
  // Alpha is 0 already, yet the hide must still run to its end, because that is what switches the
  // canvas off.
  toast->Hide();
  runner.RunFor(0.6);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(CanvasActive());
}

TEST_F(ToastTest, ToastUtilsLooksTheKeyUpOnceTheManagersAreUp) {
  engine::LogCapture log(world.log());
  ToastUtils::ShowLocalisedToast(world, "TIP", ToastPosition::Top, 0, 0);
  ToastUtils::HideToast(world);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ShowToast TIP"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "HideToast "));
  EXPECT_EQ(toast->label->text, "");

  Start();
  ToastUtils::ShowLocalisedToast(world, "TIP", ToastPosition::Top, 0, 0);
  // Without a copy entry the toast shows what the locale manager gives for the key.
  auto* locale = LocaleManager::Find(world);
  EXPECT_EQ(toast->label->text, locale ? locale->GetLocalisedString("TIP") : "TIP");
  EXPECT_EQ(PanelY(), 440);
}

TEST_F(ToastTest, LeavingAnExperienceHidesTheToast) {
  Start();
  toast->Show("tip", ToastPosition::Bottom, 0, 0);
  runner.RunFor(0.6);
  machine->ChangeToState(experience.Get());
  // Returns to the carousel and starts the toast's hide; the 0.6 s that follow cover the 0.5 s
  // fade.
  state->LeaveExperience();
  runner.RunFor(0.6);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(state->currentState(), carousel.Get());
}

}  // namespace
}  // namespace lumora

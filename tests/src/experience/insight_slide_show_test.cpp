#include "src/experience/insight_slide_show.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/screen.h"
#include "src/experience/ar_helper.h"
#include "src/experience/lesson_rig.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The slideshow alone, started by hand: no video (the clip name is cleared, so the
// controller starts the slides when woken, as a lesson without a video does).
struct SlideShowTest : ::testing::Test {
  SlideShowTest() { rig.controller->videoClipName.clear(); }

  // Frames until the predicate holds; their time in seconds.
  double SecondsUntil(const std::function<bool()>& done) {
    int frames = 0;
    while (!done() && frames < 60 * 60) {
      rig.runner.RunFrame();
      ++frames;
    }
    EXPECT_TRUE(done());
    return frames / 60.0;
  }

  testing::LessonRig rig;
};

TEST_F(SlideShowTest, ALessonWithoutAVideoShowsItsSlidesAtOnce) {
  rig.Wake();
  EXPECT_FALSE(rig.controller->loadingPanel->activeSelf());
  EXPECT_EQ(rig.show->current, 1);
  rig.runner.RunFor(1.0);
  EXPECT_FLOAT_EQ(rig.SlideX(rig.show->slide1), 0.0f);
  EXPECT_TRUE(rig.web->open.empty());
}

TEST_F(SlideShowTest, TheTimelineOnTheDefaultDurations) {
  rig.Wake();
  // Each slide fills a third of the bar; the first waits the pause (0.5 s) before its 5 s.
  const double toSlide2 = SecondsUntil([&] { return rig.show->current == 2; });
  EXPECT_NEAR(toSlide2, 5.5, 2.0 / 60);
  EXPECT_NEAR(rig.bar->targetProgress, 1.0f / 3, 1e-4);
  EXPECT_LT(rig.bar->progress, rig.bar->targetProgress);  // the bar eases behind its target
  const double toSlide3 = SecondsUntil([&] { return rig.show->current == 3; });
  EXPECT_NEAR(toSlide3, 5.0, 2.0 / 60);
  EXPECT_NEAR(rig.bar->targetProgress, 2.0f / 3, 1e-4);
  const double toClosing = SecondsUntil([&] { return rig.show->current == 4; });
  EXPECT_NEAR(toClosing, 5.0, 2.0 / 60);
  EXPECT_NEAR(rig.bar->targetProgress, 1.0f, 1e-4);
  EXPECT_FLOAT_EQ(rig.SlideX(rig.show->slide3), 0.0f);  // the last slide stays
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->continueButton), 0.0f);
  // The button comes the closing period (1 s) plus the pause after slide 3 ends.
  const double toButton = SecondsUntil([&] { return rig.Alpha(rig.show->continueButton) > 0; });
  EXPECT_NEAR(toButton, 1.5, 2.0 / 60);
  rig.runner.RunFor(1.0);
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->continueButton), 1.0f);
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->closeButton), 0.0f);
  EXPECT_NEAR(rig.bar->progress, 1.0f, 1e-3);
  EXPECT_TRUE(rig.show->continueButton->canvasGroup->interactable);
}

TEST_F(SlideShowTest, ADeviceWithoutARGetsTheCloseButtonOnly) {
  ARHelper::Of(rig.world).isARCapable = false;
  rig.Wake();
  rig.runner.RunFor(19.0);
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->closeButton), 1.0f);
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->continueButton), 0.0f);
}

TEST_F(SlideShowTest, SkippingMovesOnFromWhereTheBarStands) {
  rig.Wake();
  rig.runner.RunFor(3.0);  // 2.5 s into slide 1
  const float before = rig.bar->targetProgress;
  EXPECT_NEAR(before, 1.0f / 6, 0.01f);
  rig.show->SkipSlide();
  EXPECT_EQ(rig.show->current, 2);
  rig.runner.RunFrame();
  // Slide 2 starts its third from 1/3; the bar goes on from its value, never back.
  EXPECT_NEAR(rig.bar->targetProgress, 1.0f / 3, 0.01f);
  EXPECT_GE(rig.bar->progress, 0.0f);
  rig.runner.RunFor(0.25);
  EXPECT_LT(rig.SlideX(rig.show->slide1), 0.0f);  // slide 1 leaves to the left...
  rig.runner.RunFor(0.5);
  EXPECT_FLOAT_EQ(rig.SlideX(rig.show->slide2), 0.0f);
  // ...and, once hidden, waits on the right again
  EXPECT_FLOAT_EQ(rig.SlideX(rig.show->slide1), 1.5f * rig.world.Global<engine::Screen>().width);
}

TEST_F(SlideShowTest, SkipFromTheLastSlideGoesToTheClosingPeriodAndThenIsIgnored) {
  rig.Wake();
  rig.show->SkipSlide();
  rig.show->SkipSlide();
  EXPECT_EQ(rig.show->current, 3);
  rig.show->SkipSlide();
  EXPECT_EQ(rig.show->current, 4);
  rig.show->SkipSlide();
  EXPECT_EQ(rig.show->current, 4);
  // The closing period runs once: 1 s plus the pause to the button.
  const double toButton = SecondsUntil([&] { return rig.Alpha(rig.show->continueButton) > 0; });
  EXPECT_NEAR(toButton, 1.5, 2.0 / 60);
}

TEST_F(SlideShowTest, SkipsAreTrackedByTheSlideSkippedWhenTheManagersRun) {
  rig.StartManagers();
  rig.Wake();
  rig.show->SkipSlide();
  rig.show->SkipSlide();
  rig.show->SkipSlide();
  rig.show->SkipSlide();  // ignored: nothing tracked
  ASSERT_EQ(rig.tracked.size(), 3u);
  EXPECT_THAT(rig.tracked[0], HasSubstr("Button Clicked"));
  EXPECT_THAT(rig.tracked[0], HasSubstr("Skip Intro Slide 1"));
  EXPECT_THAT(rig.tracked[1], HasSubstr("Skip Intro Slide 2"));
  EXPECT_THAT(rig.tracked[2], HasSubstr("Skip Intro Slide 3"));
}

TEST_F(SlideShowTest, CaptionsAreLocalisedOnlyWithTheManagers) {
  testing::LessonRig alone;
  alone.controller->videoClipName.clear();
  alone.Wake();
  EXPECT_EQ(alone.show->slide1->label->text, "LESSON_NIGERIA_1");
  alone.show->SkipSlide();
  alone.show->CloseExperience();  // does nothing without managers
  EXPECT_TRUE(alone.tracked.empty());

  rig.StartManagers();
  rig.Wake();
  EXPECT_EQ(rig.show->slide1->label->text, "Rhythm first");
  EXPECT_EQ(rig.show->slide3->label->text, "Now you");
}

TEST_F(SlideShowTest, StopPutsTheSlidesBackAndHaltsTheBar) {
  rig.Wake();
  rig.runner.RunFor(7.0);
  rig.show->StopSlideShow();
  const float target = rig.bar->targetProgress;
  rig.runner.RunFor(10.0);
  EXPECT_FLOAT_EQ(rig.bar->targetProgress, target);
  const float right = 1.5f * rig.world.Global<engine::Screen>().width;
  for (auto* slide : {rig.show->slide1.Get(), rig.show->slide2.Get(), rig.show->slide3.Get()})
    EXPECT_FLOAT_EQ(slide->transform().localPosition().x, right) << slide->sceneObject().name();
  EXPECT_FLOAT_EQ(rig.Alpha(rig.show->continueButton), 0.0f);
}

TEST_F(SlideShowTest, TheBarEasesATenthOfTheWayAndNeverStalls) {
  rig.Wake();
  rig.show->StopSlideShow();
  rig.bar->ResetProgress();
  rig.bar->SetTarget(2.0f);  // clamped
  EXPECT_FLOAT_EQ(rig.bar->targetProgress, 1.0f);
  rig.runner.RunFrame();
  EXPECT_NEAR(rig.bar->progress, 0.1f, 1e-6);
  rig.runner.RunFrame();
  EXPECT_NEAR(rig.bar->progress, 0.19f, 1e-6);
  EXPECT_NEAR(rig.bar->bar->fillAmount(), 0.19f, 1e-6);
  rig.bar->progress = 0.99995f;  // a step under the minimum is still a step
  rig.runner.RunFrame();
  EXPECT_NEAR(rig.bar->progress, 1.00005f, 1e-6);
  rig.bar->SetTarget(-1.0f);
  EXPECT_FLOAT_EQ(rig.bar->targetProgress, 0.0f);
  rig.bar->ResetProgress();
  EXPECT_FLOAT_EQ(rig.bar->bar->fillAmount(), 0.0f);
}

TEST_F(SlideShowTest, APressedButtonVanishesAtOnce) {
  rig.Wake();
  rig.show->SkipSlide();
  rig.show->SkipSlide();
  rig.show->SkipSlide();
  rig.runner.RunFor(3.0);
  auto& button = *rig.show->continueButton;
  ASSERT_FLOAT_EQ(button.canvasGroup->alpha, 1.0f);
  button.button->onClick.Invoke();
  EXPECT_FLOAT_EQ(button.canvasGroup->alpha, 0.0f);
  EXPECT_FALSE(button.canvasGroup->interactable);
  EXPECT_FALSE(button.canvasGroup->blocksRaycasts);
}

}  // namespace
}  // namespace lumora

#include "src/experience/experience_content.h"

#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"

namespace lumora {
namespace {

// A panel with a 2 s show delay and a 0.5 s linear fade on a 60 Hz clock.
class ExperienceContentTest : public ::testing::Test {
 protected:
  ExperienceContentTest() {
    engine::SceneObject& holder = world.CreateObject("Intro");
    holder.SetActive(false);
    content = &world.CreateObject("IntroContent", &holder);
    group = &content->AddComponent<engine::CanvasGroup>();
    group->alpha = 1.0f;
    panel = &holder.AddComponent<ExperienceIntro>();
    panel->content = content;
    panel->canvasGroup = group;
    auto& speed = world.assets().Create<FloatData>("speed");
    speed.Value = 0.5f;
    auto& ease = world.assets().Create<EaseData>("ease");
    ease.Value = engine::Ease::Linear;
    panel->tweenSpeed = &speed;
    panel->tweenEase = &ease;
    holder.SetActive(true);
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::SceneObject* content = nullptr;
  engine::CanvasGroup* group = nullptr;
  ExperienceIntro* panel = nullptr;
};

TEST_F(ExperienceContentTest, ShowAppearsAtOnceAndFadesInAfterTheDelay) {
  EXPECT_FALSE(content->activeSelf());  // panels wake hidden
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  panel->ShowContent();
  EXPECT_TRUE(content->activeSelf());
  runner.RunFor(1.95);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  runner.RunFor(0.3);  // 0.25 s into the fade
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  runner.RunFor(0.3);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);

  // Shown again while visible: back to transparent and the delay starts over.
  panel->ShowContent();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  runner.RunFor(1.9);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(ExperienceContentTest, ShowWithDelayAppearsOnlyAfterTheDelayWithoutAFade) {
  group->alpha = 0.7f;
  panel->ShowContentWithDelay();
  runner.RunFor(1.95);
  EXPECT_FALSE(content->activeSelf());
  runner.RunFor(0.1);
  EXPECT_TRUE(content->activeSelf());
  runner.RunFor(1.0);
  EXPECT_FLOAT_EQ(group->alpha, 0.7f);
}

// Hiding cancels whatever show is pending, so a panel left behind never pops up later.
TEST_F(ExperienceContentTest, HideCancelsAPendingShowOrFade) {
  panel->ShowContentWithDelay();
  runner.RunFor(1.0);
  panel->HideContent();
  runner.RunFor(3.0);
  EXPECT_FALSE(content->activeSelf());

  panel->ShowContent();
  runner.RunFor(2.2);  // mid-fade
  panel->HideContent();
  EXPECT_FALSE(content->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  runner.RunFor(1.0);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

}  // namespace
}  // namespace lumora

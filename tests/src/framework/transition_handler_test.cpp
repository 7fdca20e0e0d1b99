/*
 * Steps a fade handler by calling ManagedUpdate directly and checks its state and its progress
 * value, which is 1 when fully in and 0 when fully out. Without a duration one update completes a
 * fade; with one, progress moves by the frame's delta time over the duration.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/framework/transition_handler.h"

namespace lumora {
namespace {

using States = TransitionHandler::States;

class TransitionHandlerTest : public ::testing::Test {
 protected:
  TransitionHandlerTest()
      : handler(TransitionHandler::AddInstanceAsChild(runner.world().CreateObject("parent"))) {}
  // Every frame lasts 0.25 seconds. The runner must be declared before the handler, whose
  // initializer uses its world.
  engine::FrameRunner runner{0.25};
  TransitionHandler& handler;
};

TEST_F(TransitionHandlerTest, LivesOnANamedChild) {
  EXPECT_EQ(handler.sceneObject().name(), "TransitionHandler");
  EXPECT_EQ(handler.sceneObject().parent()->name(), "parent");
  EXPECT_EQ(handler.State(), States::IN);
}

TEST_F(TransitionHandlerTest, InstantHandlerFinishesEachFadeInOneUpdate) {
  handler.FadeIn();  // already in
  EXPECT_EQ(handler.State(), States::IN);
  handler.FadeOut();
  EXPECT_EQ(handler.State(), States::FADING_OUT);
  handler.ManagedUpdate();
  EXPECT_EQ(handler.State(), States::OUT);
  EXPECT_EQ(handler.Time(), 0.0f);
  handler.FadeOut();  // already out
  EXPECT_EQ(handler.State(), States::OUT);
  handler.FadeIn();
  handler.ManagedUpdate();
  EXPECT_EQ(handler.State(), States::IN);
  EXPECT_EQ(handler.Time(), 1.0f);
}

TEST_F(TransitionHandlerTest, TimedHandlerAdvancesWithScaledTime) {
  auto& duration = runner.world().assets().Create<FloatData>("d");
  duration.Value = 0.5f;
  handler.SetDuration(&duration);
  EXPECT_FALSE(handler.instantTransition);
  // The reciprocal of 0.5 is 2, so one update moves progress by 0.25 * 2 = 0.5: from 1 to 0.5,
  // then to 0.
  EXPECT_FLOAT_EQ(handler.currentDurationReciprocal, 2.0f);
  handler.FadeOut();
  handler.FadeIn();  // turns back mid-way
  EXPECT_EQ(handler.State(), States::FADING_IN);
  handler.FadeOut();
  runner.RunFrame();  // deltaTime 0.25
  handler.ManagedUpdate();
  EXPECT_EQ(handler.State(), States::FADING_OUT);
  EXPECT_FLOAT_EQ(handler.Time(), 0.5f);
  handler.ManagedUpdate();
  EXPECT_EQ(handler.State(), States::OUT);

  // Zero has no finite reciprocal, so the handler switches back to instant fades.
  duration.Value = 0.0f;
  handler.SetDuration(&duration);
  EXPECT_TRUE(handler.instantTransition);
}

}  // namespace
}  // namespace lumora

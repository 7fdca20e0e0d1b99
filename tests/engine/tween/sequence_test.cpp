/*
 * Checks sequences, which place tweens, pauses and callbacks on one shared timeline. Each test
 * builds its steps in a single go and then runs 1/60 s frames, so positions can be worked out from
 * the frame count. The fixture's floats are the animated targets and log records the order of
 * callbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/tween/tween_engine.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;

class SequenceTest : public ::testing::Test {
 protected:
  // The getter and setter hold v by reference, so the variable must outlive every frame in which
  // the tween may run. Linear easing makes the value proportional to time, which keeps the
  // expected numbers simple.
  TweenHandle Linear(float& v, float end, float duration) {
    return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear);
  }

  FrameRunner runner;
  TweenEngine& tweens = runner.world().Global<TweenEngine>();
  float a = 0.0f, b = 0.0f;
  std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendRunsOneAfterAnotherAndJoinAlongside) {
  float c = 0.0f;
  SequenceHandle s = tweens.NewSequence();
  // Join starts together with the step appended last, so c runs beside b from 0.5 s to 1.0 s and
  // not beside a. At 0.75 s both are half-way.
  s.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f)).Join(Linear(c, 2.0f, 0.5f));
  s.OnComplete([&] { log.push_back("done"); });
  runner.RunFrames(15);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(b, 0.0f);
  runner.RunFrames(30);  // 0.75 s
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  EXPECT_NEAR(c, 1.0f, 1e-3f);
  EXPECT_TRUE(log.empty());
  runner.RunFrames(15);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(c, 2.0f);
  EXPECT_THAT(log, ElementsAre("done"));
}

TEST_F(SequenceTest, IntervalsInsertsAndCallbacksKeepTheirTimes) {
  SequenceHandle s = tweens.NewSequence();
  s.AppendCallback([&] { log.push_back("begin"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("half"); })
      .Insert(0.25f, Linear(a, 1.0f, 0.5f).OnComplete([&] { log.push_back("a"); }))
      .InsertCallback(1.0f, [&] { log.push_back("end"); });
  runner.RunFrame();
  EXPECT_THAT(log, ElementsAre("begin"));
  runner.RunFrames(30);
  EXPECT_THAT(log, ElementsAre("begin", "half"));
  EXPECT_NEAR(a, (31.0f / 60.0f - 0.25f) / 0.5f, 1e-3f);  // inserted at 0.25 s
  runner.RunFrames(30);
  EXPECT_THAT(log, ElementsAre("begin", "half", "a", "end"));
}

TEST_F(SequenceTest, AChildStartsFromWhereThePreviousStepLeftTheTarget) {
  SequenceHandle s = tweens.NewSequence();
  // The second tween has to read its start value when its turn comes. Read while building, it
  // would be 0 and the tween would run from 0 to 0; read at 0.5 s it is 10, so 0.75 s gives 5.
  s.Append(Linear(a, 10.0f, 0.5f)).Append(Linear(a, 0.0f, 0.5f));
  runner.RunFrames(45);
  EXPECT_NEAR(a, 5.0f, 1e-3f);
}

TEST_F(SequenceTest, KillingTheSequenceStopsItsChildrenWhereTheyAre) {
  SequenceHandle s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f).OnKill([&] {
     log.push_back("child killed");
   })).AppendCallback([&] { log.push_back("never"); });
  runner.RunFrames(15);
  // Killed at 0.25 s, half-way through the child. The child's kill callback still runs, but steps
  // not yet reached are dropped.
  s.Kill();
  runner.RunFrames(60);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_THAT(log, ElementsAre("child killed"));
}

TEST_F(SequenceTest, LoopingSequenceReplaysItsSteps) {
  int ticks = 0;
  SequenceHandle s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f)).AppendCallback([&] { ++ticks; });
  // Three rounds of 0.5 s end at 1.5 s. The 105 frames in total reach 1.75 s, so the callback must
  // have run once per round and not a fourth time.
  s.SetLoops(3);
  runner.RunFrames(45);  // 0.75 s: second loop, half-way
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(ticks, 1);
  runner.RunFrames(60);
  EXPECT_EQ(ticks, 3);
  EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, CompletingTheSequenceRunsEverythingLeft) {
  SequenceHandle s = tweens.NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f)).AppendCallback([&] { log.push_back("cb"); });
  s.Append(Linear(b, 2.0f, 0.5f));
  // No frame has run yet, so completing has to carry out the whole timeline in order, including
  // the callback between the two tweens.
  s.Kill(true);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 2.0f);
  EXPECT_THAT(log, ElementsAre("cb"));
}

}  // namespace
}  // namespace lumora::engine

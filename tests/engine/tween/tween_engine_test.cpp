/*
 * Checks the tween engine, which moves values towards an end over time through getter and setter
 * functions. A tween is created and configured through its handle, then advanced once per frame by
 * the FrameRunner; nothing moves in the creating call. The tests follow its life through delay,
 * start, loops, completion and kill, then cover the helpers for transforms: moves, rotation,
 * scale, paths and shakes. The log shows which callbacks ran and in what order, and ActiveCount
 * shows whether finished tweens were released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_engine.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;

class TweenTest : public ::testing::Test {
 protected:
  // Animates the fixture's own value. The functions capture the fixture, which outlives the tweens
  // because its runner does not run after the test.
  TweenHandle FloatTo(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end,
                            duration);
  }
  // Callbacks of a tween, recorded in order.
  TweenHandle& Record(TweenHandle& h, const std::string& name) {
    // Registers all three callbacks under one name, so a log such as "a.start", "a.kill" shows at
    // a glance that completion was skipped.
    return h.OnStart([this, name] { log.push_back(name + ".start"); })
        .OnComplete([this, name] { log.push_back(name + ".complete"); })
        .OnKill([this, name] { log.push_back(name + ".kill"); });
  }

  FrameRunner runner;  // 1/60 s frames
  World& world = runner.world();
  TweenEngine& tweens = world.Global<TweenEngine>();
  float value = 0.0f;
  std::vector<std::string> log;
};

TEST_F(TweenTest, ReachesTheEndOverItsDurationWithTheDefaultEase) {
  FloatTo(10.0f, 0.5f).SetEase(Ease::Linear);
  runner.RunFrames(15);  // 0.25 s
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  runner.RunFrames(15);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);

  value = 0.0f;
  FloatTo(1.0f, 1.0f);  // no ease set: OutQuad
  runner.RunFrames(15);
  EXPECT_NEAR(value, Evaluate(Ease::OutQuad, 0.25f), 1e-3f);
}

TEST_F(TweenTest, StartsFromTheValueAfterTheDelay) {
  // The start value is read when the 0.5 s delay is over, not when the tween is made. By then
  // value is 4, so half of the 0.5 s run gives 4 + 6 / 2 = 7; an early read would give 5.
  TweenHandle h = FloatTo(10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Record(h, "a");
  runner.RunFrames(10);
  value = 4.0f;  // moved by something else while the tween waits
  runner.RunFrames(20);
  EXPECT_THAT(log, ElementsAre("a.start"));
  EXPECT_NEAR(value, 4.0f, 1e-3f);
  runner.RunFrames(15);
  EXPECT_NEAR(value, 7.0f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextTweenStepNotInTheCall) {
  TweenHandle h = FloatTo(3.0f, 0.0f);
  Record(h, "z");
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tweens.IsTweening(nullptr) == false);
  // Even with no duration the work waits for the engine's next step, which leaves the caller time
  // to attach callbacks after creating the tween. All three callbacks then run in that one step.
  runner.RunFrame();
  EXPECT_EQ(value, 3.0f);
  EXPECT_THAT(log, ElementsAre("z.start", "z.complete", "z.kill"));
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ZeroDurationStillCompletesWhenTimeIsStopped) {
  // With the scale at zero no scaled time passes, so a tween of zero length must not wait for time
  // to advance before it completes.
  world.SetTimeScale(0.0f);
  FloatTo(3.0f, 0.0f);
  runner.RunFrame();
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0.0f;
  tweens.To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear);
  // SetUpdate(true) makes this tween follow unscaled time, so it finishes in 30 frames while the
  // scaled one stays at 0.
  FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  world.SetTimeScale(0.0f);
  runner.RunFrames(30);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, KillByTargetKeepsThePoseAndDropsTheCompletion) {
  TweenHandle h = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&value);
  Record(h, "a");
  runner.RunFrames(30);
  EXPECT_TRUE(tweens.IsTweening(&value));
  // The result is the number of tweens killed. A kill without completion leaves the value where it
  // is, here half-way, and calls only the kill callback.
  EXPECT_EQ(tweens.Kill(&value), 1);
  EXPECT_FALSE(tweens.IsTweening(&value));
  const float frozen = value;
  runner.RunFrames(60);
  EXPECT_NEAR(frozen, 5.0f, 1e-3f);
  EXPECT_EQ(value, frozen);
  EXPECT_THAT(log, ElementsAre("a.start", "a.kill"));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndEvenBeforeStarting) {
  TweenHandle h = FloatTo(10.0f, 1.0f).SetDelay(2.0f).SetTarget(&value);
  Record(h, "a");
  runner.RunFrame();
  // The 2 s delay has barely begun, yet the start callback still comes before completion, so code
  // that pairs the two can rely on the order.
  tweens.Kill(&value, true);
  EXPECT_EQ(value, 10.0f);
  EXPECT_THAT(log, ElementsAre("a.start", "a.complete", "a.kill"));
}

TEST_F(TweenTest, KillingOneTweenLeavesOthersOnTheSameTarget) {
  TweenHandle first = FloatTo(10.0f, 1.0f).SetTarget(&value);
  float other = 0.0f;
  tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f)
      .SetTarget(&value);
  // Killing through the handle ends only that tween, although both share a target; Kill with the
  // target would end both.
  first.Kill();
  runner.RunFrames(10);
  EXPECT_EQ(value, 0.0f);
  EXPECT_FLOAT_EQ(other, 1.0f);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  // A yoyo runs every second loop backwards: 0 to 1 in the first half second, back to 0 in the
  // next. At 0.75 s it is at 0.5 and it ends where it began.
  FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  runner.RunFrames(45);  // 0.75 s: half-way back
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  runner.RunFrames(15);
  EXPECT_NEAR(value, 0.0f, 1e-3f);
  EXPECT_EQ(tweens.ActiveCount(), 0);

  // A count of -1 loops without end. 600 frames are exactly 20 rounds, so 15 more put it half-way
  // through the next one.
  FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  runner.RunFrames(600);
  EXPECT_EQ(tweens.ActiveCount(), 1);
  runner.RunFrames(15);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST_F(TweenTest, TweenDiesWithItsTargetObject) {
  SceneObject& o = world.CreateObject("o");
  DoLocalMove(o.transform(), {10, 0, 0}, 1.0f);
  runner.RunFrame();
  world.Destroy(o);
  // The setter refers to the object's transform, so the engine has to drop the tween once the
  // object is destroyed, well before its one second is over.
  runner.RunFrames(2);  // a dangling setter would be a use-after-free under ASan
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsNextFrame) {
  float second = 0.0f;
  FloatTo(1.0f, 0.0f).OnComplete([&] {
    // This tween has no duration either, so it would finish within the same step if the engine
    // picked up new tweens while still going through the old ones.
    tweens.To<float>([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.0f);
  });
  runner.RunFrame();
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(second, 0.0f);
  runner.RunFrame();
  EXPECT_EQ(second, 1.0f);
}

TEST_F(TweenTest, RotationTakesTheShorterArc) {
  SceneObject& o = world.CreateObject("o");
  // From 350 to 10 degrees the short way is 20 degrees, with 0 in the middle. Blending the plain
  // numbers would pass through 180 instead.
  o.transform().SetLocalEulerAngles({0, 350, 0});
  DoLocalRotate(o.transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  runner.RunFrames(30);
  // Through 0, not back through 180.
  EXPECT_NEAR(o.transform().localEulerAngles().y, 0.0f, 0.05f);
}

TEST_F(TweenTest, ScaleOneAxisLeavesTheOthers) {
  SceneObject& o = world.CreateObject("o");
  DoScaleAxis(o.transform(), Axis::Y, 3.0f, 0.1f);
  runner.RunFrames(6);
  EXPECT_EQ(o.transform().localScale(), (Vector3{1, 3, 1}));
}

TEST_F(TweenTest, PathMovesAtEvenSpeedAndEndsOnTheLastWaypoint) {
  SceneObject& o = world.CreateObject("o");
  // A straight line drawn with uneven control points: even speed means the half-way time is
  // the half-way point.
  BezierPath path({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {10, 0, 0}}}, 50);
  DoPath(o.transform(), path, 1.0f, PathSpace::World).SetEase(Ease::Linear);
  runner.RunFrames(30);
  EXPECT_NEAR(o.transform().position().x, 5.0f, 0.05f);
  runner.RunFrames(30);
  // Compared exactly: the end must be the waypoint itself and not an approximation left over from
  // measuring the path.
  EXPECT_EQ(o.transform().position(), (Vector3{10, 0, 0}));
}

TEST_F(TweenTest, ShakeIsRepeatableWithASeedAndEndsWhereItStarted) {
  // Each run builds its own world and engine, so runs share no random state and only the seed can
  // make their trails differ.
  auto run = [&](std::uint32_t seed) {
    FrameRunner r;
    r.world().Global<TweenEngine>().SetRandomSeed(seed);
    SceneObject& o = r.world().CreateObject("o");
    o.transform().SetLocalPosition({1, 2, 3});
    DoShakePosition(o.transform(), 0.5f, {1, 1, 0});
    std::vector<Vector3> trail;
    // The shake lasts 30 frames, and the 31st sample shows that the object is back at its start
    // and stays there.
    for (int i = 0; i < 31; ++i) {
      r.RunFrame();
      trail.push_back(o.transform().localPosition());
    }
    return trail;
  };
  const auto a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  EXPECT_EQ(a.back(), (Vector3{1, 2, 3}));
  // Guards against a shake that does nothing, which would pass the check on the final position.
  EXPECT_NE(a[5], (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace lumora::engine

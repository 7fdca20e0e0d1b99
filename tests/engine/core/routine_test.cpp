/*
 * Checks when routines start, resume and stop, and in which part of the frame each step falls. A
 * routine runs inside StartRoutine up to its first wait, and later frames resume it between Update
 * and LateUpdate, or after LateUpdate for an end-of-frame wait. Most tests let the host component
 * record steps tagged with the frame number, or count ticks, and compare these after a known
 * number of frames. The later tests cover what ends a routine early, and delayed calls by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/frame_runner.h"
#include "support/recorder.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;

// Records the frame in which each step of a routine ran.
class Host : public Component {
 public:
  std::vector<std::string> steps;
  // The count is 0 before the first frame and keeps its value between frames, so a step run after
  // frame 1 and before frame 2 is tagged "@1".
  void Mark(const std::string& s) {
    steps.push_back(s + "@" + std::to_string(world().time().frameCount));
  }
  // These two marks frame the point where routines resume, so the order of steps shows the phase
  // as well as the frame.
  void Update() override { Mark("Update"); }
  void LateUpdate() override { Mark("Late"); }
};

class RoutineTest : public ::testing::Test {
 protected:
  Host& NewHost(const char* name = "H") { return world.CreateObject(name).AddComponent<Host>(); }
  FrameRunner runner;  // 60 frames a second
  World& world = runner.world();
};

// The coroutine keeps only a reference to the host, so the host must live for as long as the
// routine can be resumed.
Routine Waits(Host& h) {
  h.Mark("begin");
  co_await NextFrame();
  h.Mark("next");
  co_await EndOfFrame();
  h.Mark("eof");
  // Awaited during the end-of-frame phase itself, so it waits for that phase of the next frame:
  // "eof@2" is followed by "eof2@3".
  co_await EndOfFrame();
  h.Mark("eof2");
}

TEST_F(RoutineTest, StartsAtOnceThenFollowsTheFrameOrder) {
  Host& h = NewHost();
  runner.RunFrame();  // frame 1
  h.StartRoutine(Waits(h));
  runner.RunFrames(2);
  EXPECT_THAT(h.steps, ElementsAre("Update@1", "Late@1", "begin@1", "Update@2", "next@2", "Late@2",
                                   "eof@2", "Update@3", "Late@3", "eof2@3"));
}

Routine WaitSeconds(Host& h, double s, bool realtime) {
  h.Mark("begin");
  if (realtime) {
    co_await WaitForSecondsRealtime(s);
  } else {
    co_await WaitForSeconds(s);
  }
  h.Mark("done");
}

TEST_F(RoutineTest, TimedWaitsOnTheFixedClock) {
  struct Case {
    double seconds;
    bool realtime;
    float timeScale;
    const char* expectedDone;
  };
  // A frame is 1/60 s, so one second from frame 1 takes 60 frames and ends in frame 61. At half
  // speed it takes 120 frames and ends in frame 121.
  const Case cases[] = {
      {1.0, false, 1.0f, "done@61"},   // started in frame 1, one second later
      {0.0, false, 1.0f, "done@2"},    // never in the same pass
      {1.0, false, 0.5f, "done@121"},  // scaled time runs at half speed
      {1.0, true, 0.5f, "done@61"},    // real time ignores the scale
      {1.0, true, 0.0f, "done@61"},
  };
  for (const Case& c : cases) {
    // A new runner for each case starts the frame count at zero and keeps one case's time scale
    // out of the next.
    FrameRunner r;
    r.world().SetTimeScale(c.timeScale);
    Host& h = r.world().CreateObject("H").AddComponent<Host>();
    r.RunFrame();
    h.steps.clear();
    h.StartRoutine(WaitSeconds(h, c.seconds, c.realtime));
    // Well past the slowest case, which is done in frame 121.
    r.RunFrames(200);
    std::vector<std::string> routineSteps;
    for (auto& s : h.steps) {
      // rfind with position 0 matches only at the start of the string, so this is a prefix test
      // that drops the Update and Late marks.
      if (s.rfind("done", 0) == 0 || s.rfind("begin", 0) == 0) routineSteps.push_back(s);
    }
    EXPECT_THAT(routineSteps, ElementsAre("begin@1", c.expectedDone))
        << c.seconds << "s realtime=" << c.realtime << " scale=" << c.timeScale;
  }
}

TEST_F(RoutineTest, WaitUntilIsCheckedFromTheNextFrame) {
  Host& h = NewHost();
  bool ready = true;
  int checks = 0;
  // The captures of a coroutine lambda live in the lambda object, not in the coroutine frame. The
  // lambda must therefore stay a named local while the routine can still resume; calling a
  // temporary would leave the captures dangling.
  auto routine = [&]() -> Routine {
    co_await WaitUntil([&] {
      ++checks;
      return ready;
    });
    h.Mark("ready");
  };
  runner.RunFrame();
  h.StartRoutine(routine());
  // The condition is already true, yet starting the routine does not test it; the first test comes
  // in the next frame, between Update and LateUpdate.
  EXPECT_EQ(checks, 0);
  runner.RunFrame();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(h.steps.back(), "Late@2");
  EXPECT_EQ(h.steps[h.steps.size() - 2], "ready@2");
}

TEST_F(RoutineTest, AwaitingAnOperationResumesOnceItIsDone) {
  Host& h = NewHost();
  auto op = std::make_shared<AsyncOperation>();
  auto routine = [&]() -> Routine {
    co_await op;
    h.Mark("loaded");
  };
  h.StartRoutine(routine());
  runner.RunFrames(3);
  // Completing does not resume the routine on the spot, or the mark would read "loaded@3"; the
  // next frame picks it up.
  op->Complete();
  runner.RunFrame();
  EXPECT_EQ(h.steps[h.steps.size() - 2], "loaded@4");
}

// With zero frames it never suspends and ends within the call that started it.
Routine Child(Host& h, int frames) {
  h.Mark("child-begin");
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  h.Mark("child-end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  Host& h = NewHost();
  auto parent = [&]() -> Routine {
    h.Mark("parent-begin");
    co_await Child(h, 0);  // finishes at once: the parent goes straight on
    co_await Child(h, 2);
    h.Mark("parent-end");
  };
  runner.RunFrame();
  h.steps.clear();
  h.StartRoutine(parent());
  runner.RunFrames(2);
  // The second child begins in frame 1 and waits twice, so it ends in frame 3. The parent goes on
  // in that same pass, with no extra frame between "child-end@3" and "parent-end@3".
  EXPECT_THAT(h.steps, ElementsAre("parent-begin@1", "child-begin@1", "child-end@1",
                                   "child-begin@1", "Update@2", "Late@2", "Update@3", "child-end@3",
                                   "parent-end@3", "Late@3"));
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
  Host& h = NewHost();
  int ticks = 0;
  auto ticker = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  RoutineHandle a = h.StartRoutine(ticker());
  h.StartRoutine(ticker());
  runner.RunFrame();
  // Two routines, each ticking once when started and once in frame 1. After one is stopped, the
  // next frame adds a single tick.
  EXPECT_EQ(ticks, 4);
  h.StopRoutine(a);
  runner.RunFrame();
  EXPECT_EQ(ticks, 5);
  h.StopAllRoutines();
  runner.RunFrame();
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfRunsToItsNextSuspensionOnly) {
  Host& h = NewHost();
  auto self = [&]() -> Routine {
    // Stopping from inside does not cut off the code that is running: the next mark is still made,
    // and the routine is dropped at its co_await.
    h.StopAllRoutines();
    h.Mark("after-stop");
    co_await NextFrame();
    h.Mark("never");
  };
  h.StartRoutine(self());
  runner.RunFrames(2);
  EXPECT_EQ(std::count_if(h.steps.begin(), h.steps.end(),
                          [](auto& s) { return s.rfind("never", 0) == 0; }),
            0);
  EXPECT_EQ(h.steps.front(), "after-stop@0");
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  Host& h = NewHost();
  int ticks = 0;
  auto ticker = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  h.StartRoutine(ticker());
  h.SetEnabled(false);
  runner.RunFrame();
  // One tick at the start and one in frame 1, although the component was disabled in between. Only
  // deactivating the object stops the routine.
  EXPECT_EQ(ticks, 2);
  h.sceneObject().SetActive(false);
  runner.RunFrame();
  EXPECT_EQ(ticks, 2);
  h.sceneObject().SetActive(true);
  runner.RunFrame();
  EXPECT_EQ(ticks, 2) << "a stopped routine does not come back";
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
  Host& h = NewHost();
  h.sceneObject().SetActive(false);
  LogCapture capture(world.log());
  // The refused start gives back a handle that tests false and logs one error.
  EXPECT_FALSE(h.StartRoutine(Child(h, 1)));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndFreesTheirFrames) {
  Host& h = NewHost();
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  // The pointer is taken by value and so lives in the coroutine frame. After the move below, that
  // frame is its only owner, and watch expires only if the frame is really freed.
  auto holder = [](std::shared_ptr<int> keep) -> Routine {
    for (;;) {
      ++*keep;
      co_await NextFrame();
    }
  };
  h.StartRoutine(holder(std::move(token)));
  world.Destroy(h.sceneObject());
  runner.RunFrame();
  EXPECT_TRUE(watch.expired());
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
  Host& h = NewHost();
  LogCapture capture(world.log());
  auto failing = [&]() -> Routine {
    // Suspends first, so the exception is thrown while the runner resumes the routine and not
    // inside StartRoutine. It must not escape from RunFrames.
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  h.StartRoutine(failing());
  runner.RunFrames(2);
  EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(capture.ContainsText("boom"));
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
  Host& h = NewHost();
  std::vector<long long> once, repeated;
  h.Invoke(
      "Once", [&] { once.push_back(world.time().frameCount); }, 0.5f);
  h.InvokeRepeating(
      "Beat", [&] { repeated.push_back(world.time().frameCount); }, 0.25f, 0.5f);
  EXPECT_TRUE(h.IsInvoking("Beat"));
  runner.RunFor(1.5);
  // At 60 frames a second, 0.5 s is frame 30. The repeating call comes first at 0.25 s, frame 15,
  // then every 30 frames: 45 and 75. The run stops at frame 90, before the next one at 105.
  EXPECT_THAT(once, ElementsAre(30));
  EXPECT_THAT(repeated, ElementsAre(15, 45, 75));
  h.CancelInvoke("Beat");
  EXPECT_FALSE(h.IsInvoking("Beat"));
  // Runs on to frame 150, past 105 and 135, where the cancelled call would have come.
  runner.RunFor(1.0);
  EXPECT_EQ(repeated.size(), 3u);
}

TEST_F(RoutineTest, InvokesDieWithTheirComponent) {
  Host& h = NewHost();
  int calls = 0;
  h.InvokeRepeating(
      "Beat", [&] { ++calls; }, 0.1f, 0.1f);
  world.Destroy(h);
  // The first call would be due after 0.1 s, about frame 6, but the component is gone at the end
  // of frame 1.
  runner.RunFor(1.0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace lumora::engine

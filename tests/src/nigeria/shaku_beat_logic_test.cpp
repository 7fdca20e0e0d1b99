/*
 * Checks how taps are judged against a beat clock and how a run of on-beat taps unlocks a move.
 * Judge() takes a time in beats, with a window of `bias` either side of each whole number, and
 * returns whether the tap counts. Progress is the run's count divided by the target. Settings are
 * written before Wake() and taps come after it; a wrong tap or too long a pause empties the run.
 */
#include "src/nigeria/shaku_beat_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shaku_rig.h"

namespace lumora {
namespace {

class ShakuBeatLogicTest : public testing::ShakuRig {};

// A step of a judged sequence: a tap at a beat time, or (NaN) the music looping.
constexpr double kTrackEnd = NAN;

struct JudgeCase {
  std::string name;
  float bias;
  std::vector<double> steps;
  std::vector<bool> results;  // one per tap
  int countAfter;
};

class BeatJudgeTest : public testing::ShakuRig, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(BeatJudgeTest, JudgesEachTapAgainstTheBeatClock) {
  const JudgeCase& c = GetParam();
  beatsTarget->Value = 100;  // no unlock gets in the way
  bias->Value = c.bias;
  Wake();
  std::vector<bool> results;
  for (double step : c.steps) {
    // NaN isn't equal even to itself, so a comparison with kTrackEnd would never match. A loop
    // adds no result.
    if (std::isnan(step)) {
      RaiseText("trackEnd");
    } else {
      results.push_back(Judge(step));
    }
  }
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(beat->beatsCount, c.countAfter);
  EXPECT_FLOAT_EQ(progress->Value, c.countAfter / 100.0f);
}

// With bias 0.6, 2.58 lies in the windows of beat 2 (1.4 to 2.6) and beat 3 (2.4 to 3.6). It
// counts as 2 though 3 is nearer, so the tap at 3.0 continues the run. Beats must follow one
// another: 2, 3, 5 fails at 5, and that tap starts no run of its own. A track end lifts this for
// one tap, so 0 may follow 8, but after that 0 a tap at 2 fails because 1 is due.
INSTANTIATE_TEST_SUITE_P(
    Taps, BeatJudgeTest,
    ::testing::Values(
        JudgeCase{"WindowEdgesCount", 0.25f, {2.25, 3.0, 3.75}, {true, true, true}, 3},
        JudgeCase{"JustPastTheEdgeIsOutside", 0.25f, {2.0, 3.26}, {true, false}, 0},
        JudgeCase{"TheEarlierBeatWinsAtAHalf", 0.5f, {2.5, 3.0}, {true, true}, 2},
        JudgeCase{"TheEarlierBeatWinsWhenWindowsOverlap", 0.6f, {2.58, 3.0}, {true, true}, 2},
        JudgeCase{"TwoTapsInOneWindowDropTheRun", 0.25f, {2.0, 3.0, 3.1}, {true, true, false}, 0},
        JudgeCase{"ASkippedBeatDropsTheRunAndTheNextTapStartsAnew",
                  0.25f,
                  {2.0, 3.0, 5.0, 7.0},
                  {true, true, false, true},
                  1},
        JudgeCase{"ATapBetweenWindowsDropsTheRun", 0.25f, {2.0, 2.5, 3.0}, {true, false, true}, 1},
        JudgeCase{"TheLoopLetsARunGoOnAtAnyBeat",
                  0.25f,
                  {7.0, 8.0, kTrackEnd, 0.0, 1.0},
                  {true, true, true, true},
                  4},
        JudgeCase{"TheLoopWithNoRunChangesNothing", 0.25f, {kTrackEnd, 4.0, 5.0}, {true, true}, 2},
        JudgeCase{"AMissAfterTheLoopStillDrops",
                  0.25f,
                  {7.0, kTrackEnd, 0.0, 2.0},
                  {true, true, false},
                  0}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return info.param.name; });

struct RestoreCase {
  bool enabled;
  double pause;
  int countAfter;
};

class RunDropTest : public testing::ShakuRig, public ::testing::WithParamInterface<RestoreCase> {};

// A started run is dropped after autoRestoreTime without a tap, unless that is switched off.
TEST_P(RunDropTest, APauseDropsTheRunOnlyWhenAutoRestoreIsOn) {
  const RestoreCase c = GetParam();
  beat->autoRestoreEnaled = c.enabled;
  Wake();
  // Two taps stay below the target of 3, so the pause acts on an open run, not on an unlocked
  // move.
  ASSERT_TRUE(Judge(2.0));
  ASSERT_TRUE(Judge(3.0));
  runner.RunFor(c.pause);
  EXPECT_EQ(beat->beatsCount, c.countAfter);
  EXPECT_FLOAT_EQ(progress->Value, c.countAfter / 3.0f);
  // After beat 3 the run waits for beat 4; dropping it clears the awaited beat along with the
  // count.
  EXPECT_EQ(beat->beatsNext, c.countAfter > 0 ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pauses, RunDropTest,
                         ::testing::Values(RestoreCase{true, 1.9, 2}, RestoreCase{true, 2.1, 0},
                                           RestoreCase{false, 30.0, 2}));

TEST_F(ShakuBeatLogicTest, EveryTapRestartsTheRunDropTimer) {
  beatsTarget->Value = 10;
  Wake();
  ASSERT_TRUE(Judge(2.0));
  runner.RunFor(1.5);
  ASSERT_TRUE(Judge(3.0));
  runner.RunFor(1.5);  // 3 s after the first tap, 1.5 s after the second
  EXPECT_EQ(beat->beatsCount, 2);
  // 2.1 s since the second tap, a pause that RunDropTest shows to be too long.
  runner.RunFor(0.6);
  EXPECT_EQ(beat->beatsCount, 0);
}

struct TargetCase {
  float target;
  int tapsToUnlock;
};

class BeatsTargetTest : public testing::ShakuRig,
                        public ::testing::WithParamInterface<TargetCase> {};

// The target is used rounded (halves to even), and a target that rounds to nothing still
// needs one tap: no move is ever unlocked without an on-beat tap.
TEST_P(BeatsTargetTest, TheRoundedTargetOfOnBeatTapsUnlocksTheFirstMove) {
  beatsTarget->Value = GetParam().target;
  Wake();
  challenge->StartGame();
  // With a target of 0, dividing the count by it would be 0 / 0 here, and a bare count >= target
  // would already unlock.
  EXPECT_FALSE(Judge(2.5));  // outside any window
  EXPECT_FALSE(moves[0]->Value);
  EXPECT_EQ(progress->Value, 0.0f) << "a run of nothing is no progress, whatever the target";
  // The taps fall on beats 3, 4, 5 and so on, so none is skipped; the cap of 10 ends the loop if
  // nothing unlocks.
  int taps = 0;
  while (!moves[0]->Value && taps < 10) Judge(3.0 + taps++);
  EXPECT_EQ(taps, GetParam().tapsToUnlock);
  EXPECT_TRUE(machine->IsCurrentState(unlock1));
  EXPECT_EQ(cards[0]->currentProgress, 1.0f);
}

// 2.5 goes to the even 2 and 3.5 to the even 4; 0 and 0.4 both round to 0 and are raised to 1.
INSTANTIATE_TEST_SUITE_P(Targets, BeatsTargetTest,
                         ::testing::Values(TargetCase{0.0f, 1}, TargetCase{0.4f, 1},
                                           TargetCase{2.5f, 2}, TargetCase{3.5f, 4},
                                           TargetCase{4.6f, 5}));

TEST_F(ShakuBeatLogicTest, PulseEventsAreRaisedAndOtherTextsIgnored) {
  Wake();
  int pulses = 0, offs = 0;
  beat->OnBeatPulsed.Add([&] { ++pulses; });
  beat->OnBeatPulseFinished.Add([&] { ++offs; });
  // Two pulses and one pulseOff are due; the other texts and the track event after them must reach
  // neither counter.
  for (const char* text : {"pulse", "pulseOff", "sync", "pulse", "other"}) RaiseText(text);
  RaiseTrack({0, 100, engine::AnimationCurve::Linear(0, 0, 1, 1)});
  EXPECT_EQ(pulses, 2);
  EXPECT_EQ(offs, 1);
}

}  // namespace
}  // namespace lumora

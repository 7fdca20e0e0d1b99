/*
 * Checks how the dancer follows the shared selection, the tempo and the state machine. A selection
 * sets one pose trigger on the dancer's animator and may also move the hit marker to a point and
 * pop it. Some tests write the selection directly, others reach it through states or judged taps.
 * Reading a trigger clears it, so leftovers are drained before the step under test.
 */
#include "src/nigeria/shaku_dancer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shaku_rig.h"

namespace lumora {
namespace {

class ShakuDancerTest : public testing::ShakuRig {};

// Listed by selection value: 0 is Idle and 1 to 3 are the moves. Values outside that range, such
// as 7 or -1, play Idle too.
const std::vector<std::string> kTriggers = {"Idle", "ArmsOut", "ArmsOverHead", "ShakaShaking"};

struct SelectionCase {
  int stateIndex;  // 0 init, 1 start, 2..4 unlock 1..3, 5 complete
  int selection;
  std::string trigger;
  int markerPoint;  // 0 none, 1..3 the dancer's points
};

class DancerSelectionTest : public testing::ShakuRig,
                            public ::testing::WithParamInterface<SelectionCase> {
 protected:
  // Clears each trigger it finds, so a result of one name also shows that no second pose was asked
  // for.
  std::vector<std::string> TakenTriggers() {
    std::vector<std::string> out;
    for (const auto& t : kTriggers) {
      if (Took(*dancerAnimator, t)) out.push_back(t);
    }
    return out;
  }
};

// A selection plays its move's trigger; the hit marker pops at the move's point only while
// that move is the one being earned.
TEST_P(DancerSelectionTest, ASelectionPlaysItsMoveAndMarksItWhileItIsEarned) {
  const SelectionCase c = GetParam();
  Wake();
  State* states[] = {init, start, unlock1, unlock2, unlock3, complete};
  machine->ChangeToState(states[c.stateIndex]);
  // Entering a state can itself select a move, so whatever that set is drained first.
  TakenTriggers();
  Took(*feedbackAnimator, "Show");
  // None of the points lies here, so a marker left alone can be told from one that was moved.
  feedback->transform().SetLocalPosition({9, 9, 9});
  selection->SetValue(c.selection);
  EXPECT_EQ(TakenTriggers(), std::vector<std::string>{c.trigger});
  EXPECT_EQ(Took(*feedbackAnimator, "Show"), c.markerPoint != 0);
  if (c.markerPoint == 0) {
    EXPECT_EQ(feedback->transform().localPosition(), (engine::Vector3{9, 9, 9}));
  } else {
    const engine::Ref<engine::SceneObject>* points[] = {&dancer->feedbackLegTransform,
                                                        &dancer->feedbackArmsOverHeadTransform,
                                                        &dancer->feedbackShakaShakingTransform};
    EXPECT_EQ(feedback->transform().localPosition(),
              (*points[c.markerPoint - 1])->transform().localPosition());
  }
}

// Moves 1, 2 and 3 are earned in state indices 1, 2 and 3. So {1, 1} marks point 1, while {2, 1},
// a move already earned, and {1, 2}, one not reached yet, play the pose without the marker.
INSTANTIATE_TEST_SUITE_P(
    Selections, DancerSelectionTest,
    ::testing::Values(SelectionCase{1, 0, "Idle", 0}, SelectionCase{1, 1, "ArmsOut", 1},
                      SelectionCase{1, 2, "ArmsOverHead", 0}, SelectionCase{2, 1, "ArmsOut", 0},
                      SelectionCase{2, 2, "ArmsOverHead", 2},
                      SelectionCase{3, 3, "ShakaShaking", 3},
                      SelectionCase{4, 3, "ShakaShaking", 0}, SelectionCase{1, 7, "Idle", 0},
                      SelectionCase{0, -1, "Idle", 0}));

TEST_F(ShakuDancerTest, TheDancerStandsStillUntilTheGameStartsAndStopsAtTheEnd) {
  // Written to the field directly, before waking, so the dancer must stand at 0 even with a tempo
  // already there.
  speed->Value = 1.5f;
  Wake();
  EXPECT_EQ(dancerAnimator->speed, 0.0f);
  speed->SetValue(1.2f);
  EXPECT_EQ(dancerAnimator->speed, 0.0f) << "a tempo change does not start a standing dancer";
  challenge->StartGame();
  EXPECT_EQ(dancerAnimator->speed, 1.2f);
  EXPECT_EQ(selection->Value, 0);
  speed->SetValue(0.8f);
  EXPECT_EQ(dancerAnimator->speed, 0.8f);
  machine->ChangeToState(unlock2);
  // In the second unlock the dancer shows the move just earned, not move 3, which comes next.
  EXPECT_EQ(selection->Value, 2);
  machine->ChangeToState(complete);
  EXPECT_EQ(selection->Value, 0);
  EXPECT_EQ(dancerAnimator->speed, 0.0f);
  EXPECT_TRUE(dancerAnimator->GetCurrentAnimatorStateInfo(0).IsName(SHAKU_DANCER_DEFAULT_STATE));
}

TEST_F(ShakuDancerTest, AcceptedTapsDanceTheMoveBeingEarnedAndAMissIdles) {
  Wake();
  challenge->StartGame();
  runner.RunFor(1.5);
  Took(*dancerAnimator, "ArmsOut");
  Took(*feedbackAnimator, "Show");
  ASSERT_TRUE(Judge(4.0));
  EXPECT_EQ(selection->Value, 1);
  EXPECT_TRUE(Took(*dancerAnimator, "ArmsOut"));
  EXPECT_TRUE(Took(*feedbackAnimator, "Show"));
  // The selection is 1 already, so the marker has to replay on an unchanged value.
  ASSERT_TRUE(Judge(5.0));
  EXPECT_TRUE(Took(*feedbackAnimator, "Show")) << "every accepted tap replays the marker";
  ASSERT_FALSE(Judge(5.5));
  EXPECT_EQ(selection->Value, 0);
  EXPECT_TRUE(Took(*dancerAnimator, "Idle"));
}

TEST_F(ShakuDancerTest, TheSyncEventRestartsTheDanceFromItsStart) {
  Wake();
  challenge->StartGame();
  runner.RunFor(0.5);
  // Some progress is needed first, or the zero below would hold even if the event did nothing.
  ASSERT_GT(dancerAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
  RaiseText("sync");
  EXPECT_EQ(dancerAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(ShakuDancerTest, TheSelectionGoesBackToItsDefaultWhenTheDancerGoes) {
  selection->DefaultValue = 0;
  Wake();
  selection->SetValue(3);
  world.Destroy(dancer->sceneObject());
  // Gives the destruction a frame to be carried out before the selection is read.
  runner.RunFrame();
  EXPECT_EQ(selection->Value, 0);
}

}  // namespace
}  // namespace lumora

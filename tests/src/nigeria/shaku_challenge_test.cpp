#include "src/nigeria/shaku_challenge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shaku_rig.h"
#include "src/framework/audio_manager.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;

class ShakuChallengeTest : public testing::ShakuRig {
 protected:
  // Taps the run that earns the current move on consecutive beats from `first`.
  void EarnMove(double first) {
    for (int i = 0; i < 3; ++i) TapAt(first + i);
  }
  // From an unlock, through its messages and the countdown, to the button coming back.
  void ThroughCountdown() {
    runner.RunFor(5.0);
    Pulses(12);
    runner.RunFor(0.2);
  }
};

TEST_F(ShakuChallengeTest, SettlesIntoTheResetStateWithEverythingPutAway) {
  Wake();
  EXPECT_TRUE(machine->IsCurrentState(init));
  EXPECT_FALSE(challenge->startButton->activeSelf());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Took(*completeAnimator, "Hide"));
  for (auto* card : cards) EXPECT_EQ(card->imageUnlocked->fillAmount(), 0.0f);
}

TEST_F(ShakuChallengeTest, StartShowsTheButtonAndMovesAfterTheDelayThenTheTutorial) {
  Wake();
  challenge->startButton->SetActive(true);
  challenge->StartGame();
  EXPECT_FALSE(challenge->startButton->activeSelf());
  runner.RunFor(0.4);
  EXPECT_FALSE(PanelShown());
  runner.RunFor(0.3);  // past the start delay and the panels' transitions
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(movesPanel->rectTransform->anchoredPosition().y, 0.0f);
  EXPECT_TRUE(Toasts().empty());
  runner.RunFor(0.5);  // the tutorial's delay after the button is up
  EXPECT_THAT(Toasts(), ElementsAre("ShowToast TUTORIAL"));
}

// Progress is published 1 before the move flag is set and 0 after it: the card of the move
// just earned stays full and the next card starts empty.
TEST_F(ShakuChallengeTest, ARunUnlocksEachMoveInTurnAndTheCardsKeepTheirFill) {
  Wake();
  challenge->StartGame();
  runner.RunFor(1.5);
  logs.Clear();
  std::vector<float> published;
  progress->OnValueChanged.Add([&] { published.push_back(progress->Value); });

  EarnMove(4.0);
  EXPECT_THAT(published, ElementsAre(1 / 3.0f, 2 / 3.0f, 1.0f, 0.0f));
  EXPECT_TRUE(machine->IsCurrentState(unlock1));
  EXPECT_TRUE(moves[0]->Value);
  EXPECT_FALSE(moves[1]->Value);
  // The reset's hide, never taken by a card already locked, does not linger to undo the show.
  EXPECT_TRUE(cards[0]->animator->GetBool("Show"));
  EXPECT_FALSE(cards[0]->animator->GetBool("Hide"));
  runner.RunFor(0.5);
  EXPECT_EQ(cards[0]->imageUnlocked->fillAmount(), 1.0f);
  EXPECT_EQ(cards[1]->imageUnlocked->fillAmount(), 0.0f);
  EXPECT_FALSE(PanelShown()) << "hidden during the messages and the countdown";
  runner.RunFor(4.5);
  EXPECT_THAT(Toasts(), ElementsAre("ShowToast UNLOCK_1", "ShowToast NEXT_UNLOCK_1", "HideToast "));
  EXPECT_TRUE(countdown->isCountDownEnabled);
  Pulses(11);
  EXPECT_FALSE(PanelShown());
  Pulses(1);
  runner.RunFor(0.2);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(controls->icon->sprite, controls->iconSprite2);

  published.clear();
  EarnMove(20.0);
  EXPECT_THAT(published, ElementsAre(1 / 3.0f, 2 / 3.0f, 1.0f, 0.0f));
  EXPECT_TRUE(machine->IsCurrentState(unlock2));
  logs.Clear();
  runner.RunFor(0.5);
  EXPECT_EQ(cards[1]->imageUnlocked->fillAmount(), 1.0f);
  EXPECT_EQ(cards[2]->imageUnlocked->fillAmount(), 0.0f);
  ThroughCountdown();
  EXPECT_EQ(Toasts().front(), "ShowToast UNLOCK_2");
  EXPECT_EQ(controls->icon->sprite, controls->iconSprite3);

  EarnMove(40.0);
  EXPECT_TRUE(machine->IsCurrentState(unlock3));
  EXPECT_EQ(challenge->GetCurrentMove(), 3);
  runner.RunFor(0.5);
  EXPECT_EQ(cards[2]->imageUnlocked->fillAmount(), 1.0f);
  Took(*completeAnimator, "Show");
  runner.RunFor(5.0);
  EXPECT_THAT(Toasts(), ElementsAre("ShowToast UNLOCK_3", "ShowToast WELLDONE", "HideToast ",
                                    "ShowToast CONTINUE"));
  EXPECT_TRUE(Took(*completeAnimator, "Show"));
  EXPECT_FALSE(PanelShown());

  complete_->OnButtonClicked.Raise();
  EXPECT_TRUE(machine->IsCurrentState(complete));
}

TEST_F(ShakuChallengeTest, TheCountdownClearsTheRunAndBringsBackTheButton) {
  Wake();
  challenge->StartGame();
  runner.RunFor(1.5);
  EarnMove(4.0);
  EXPECT_TRUE(beat->justUnlocked);
  runner.RunFor(5.0);
  Pulses(10);
  EXPECT_TRUE(beat->justUnlocked);
  Pulses(1);  // the 11th: go
  EXPECT_FALSE(beat->justUnlocked);
  EXPECT_EQ(selection->Value, 0) << "the dancer idles until the next run starts";
}

TEST_F(ShakuChallengeTest, AnUnlockWithAllMovesSetOnlyPlaysTheSuccessSound) {
  engine::SceneObject& audio = world.CreateObject("Audio");
  auto& manager = audio.AddComponent<AudioManager>();
  auto& managerData = world.assets().Create<AudioManagerData>("");
  managerData.audioManager = &manager;
  auto& success = world.assets().Create<AudioData>("");
  success.Value = clip;
  challenge->audioManagerData = &managerData;
  challenge->successAudio = &success;
  Wake();
  challenge->StartGame();
  for (auto* m : moves) m->SetValue(true);
  machine->ChangeToState(complete);
  challenge->UnlockMove();
  ASSERT_TRUE(manager.sfxSource);
  EXPECT_TRUE(manager.sfxSource->isPlaying());
  EXPECT_TRUE(machine->IsCurrentState(complete));
  for (auto* m : moves) EXPECT_TRUE(m->Value);
}

// A game started again after a finished one, without a reset in between, begins with no move
// unlocked and its cards empty; so does one restarted half-way.
TEST_F(ShakuChallengeTest, StartingAgainWithoutAResetBeginsWithNoMoves) {
  Wake();
  challenge->StartGame();
  runner.RunFor(1.5);
  EarnMove(4.0);
  ThroughCountdown();
  EarnMove(20.0);
  for (State* from : {unlock2, complete}) {
    machine->ChangeToState(from);
    challenge->StartGame();
    EXPECT_TRUE(machine->IsCurrentState(start));
    for (auto* m : moves) EXPECT_FALSE(m->Value);
    EXPECT_EQ(challenge->GetCurrentMove(), 0);
    EXPECT_EQ(cards[0]->imageUnlocked->fillAmount(), 0.0f);
    EXPECT_EQ(beat->beatsCount, 0);
  }
  runner.RunFor(1.5);
  EarnMove(60.0);
  EXPECT_TRUE(machine->IsCurrentState(unlock1));
}

TEST_F(ShakuChallengeTest, ResetFromAnywhereStopsThePendingMessages) {
  Wake();
  challenge->StartGame();
  runner.RunFor(1.5);
  EarnMove(4.0);
  runner.RunFor(0.5);
  logs.Clear();
  challenge->ResetGame();
  runner.RunFor(10.0);
  EXPECT_TRUE(machine->IsCurrentState(init));
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(countdown->isCountDownEnabled);
  EXPECT_FALSE(moves[0]->Value);
  EXPECT_EQ(cards[0]->imageUnlocked->fillAmount(), 0.0f);
}

}  // namespace
}  // namespace lumora

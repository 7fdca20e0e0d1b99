#include "src/nigeria/shaku_countdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shaku_rig.h"

namespace lumora {
namespace {

class ShakuCountdownTest : public testing::ShakuRig {};

using ::testing::ElementsAre;

// What each pulse of a started countdown does, by its number from 1.
TEST_F(ShakuCountdownTest, TheCountdownSpeaksOnEverySecondPulseAndEndsOnTheTwelfth) {
  Wake();
  std::vector<std::string> happened;
  int pulse = 0;
  countdown->OnCountDownGo.Add([&] { happened.push_back(std::to_string(pulse) + " go"); });
  countdown->OnCountDownCompleted.Add(
      [&] { happened.push_back(std::to_string(pulse) + " completed"); });
  logs.Clear();
  countdown->StartCountDown();
  // The toasts of a pulse are read after it, so they follow its events in the list.
  for (pulse = 1; pulse <= 14; ++pulse) {
    countdown->Pulse();
    for (const std::string& t : Toasts()) happened.push_back(std::to_string(pulse) + " " + t);
  }
  EXPECT_THAT(happened, ElementsAre("3 ShowToast THREE", "5 ShowToast TWO", "7 ShowToast ONE",
                                    "9 ShowToast GO", "11 go", "12 completed", "12 HideToast "));
  EXPECT_FALSE(countdown->isCountDownEnabled);
}

TEST_F(ShakuCountdownTest, AResetCountdownIgnoresPulsesAndAStartCountsAfresh) {
  Wake();
  int completed = 0;
  countdown->OnCountDownCompleted.Add([&] { ++completed; });
  Pulses(20);  // the beat logic forwards them; not started yet
  EXPECT_EQ(completed, 0);
  countdown->StartCountDown();
  Pulses(6);
  countdown->Reset();
  Pulses(20);
  EXPECT_EQ(completed, 0);
  countdown->StartCountDown();
  Pulses(11);
  EXPECT_EQ(completed, 0);
  Pulses(1);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace lumora

/*
 * Runs the reward dance without the challenge: a state machine, a music player, a dance timer and
 * two dancers joined by shared data. Starting waits out a delay, then enters the start state,
 * which shows the tip and sets the music and the dancers going. The dancing flag takes the dancers
 * from idling to their picked dance, and the timer clears it after a still spell. Tests step time
 * in whole frames and read the states, the flag and the animators' speed.
 */
#include "src/nigeria/shaku_reward.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_event.h"
#include "engine/audio/music_timing_source.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "src/nigeria/shaku_beat_logic_reward.h"
#include "src/nigeria/shaku_dancer_reward.h"
#include "src/nigeria/shaku_music_player.h"
#include "src/nigeria/shaku_track.h"
#include "tests/src/nigeria/nigeria_rig.h"

namespace lumora {
namespace {

using testing::Machine;

// The lens's reward on its own: its state machine, music, dance timer and two dancers.
class ShakuRewardTest : public ::testing::Test {
 protected:
  ShakuRewardTest() {
    world.log().SetStderrEnabled(false);  // the dancers' animators have no controller
    startDelay.Value = 1.0f;
    restoreTime.Value = 2.0f;
    speed.Value = 1.25f;
    engine::SceneObject& object = world.CreateObject("Reward");
    // Inactive while it is wired, so no component wakes before its references are set.
    object.SetActive(false);
    music = &object.AddComponent<engine::AudioSource>();
    music->clip = &clip;
    music->playOnAwake = false;
    player = &object.AddComponent<ShakuMusicPlayer>();
    player->stateMachine = machine.machine;
    player->stateInit = machine[1];
    player->stateStart = machine[2];
    player->stateComplete = machine[3];
    player->audioSource = music;
    player->animatorSpeed = &speed;
    reward = &object.AddComponent<ShakuReward>();
    reward->stateMachine = machine.machine;
    reward->stateInit = machine[1];
    reward->stateStart = machine[2];
    reward->stateComplete = machine[3];
    reward->isDancingData = &dancing;
    reward->shakuMusicPlayer = player;
    reward->startDelay = &startDelay;
    reward->REWARD_TIP_COPY = "REWARD_TIP";
    timing = &object.AddComponent<engine::MusicTimingSource>();
    timing->audioSource = music;
    timer = &object.AddComponent<ShakuBeatLogicReward>();
    timer->shakuReward = reward;
    timer->isDancingData = &dancing;
    timer->autoRestoreTime = &restoreTime;
    // Both dancers get the same flag, tempo and timing source, so one change or music event
    // reaches the two of them.
    for (ShakuDancerReward** dancer : {&left, &right}) {
      engine::SceneObject& d = world.CreateObject("Dancer", &object);
      *dancer = &d.AddComponent<ShakuDancerReward>();
      (*dancer)->shakuReward = reward;
      (*dancer)->isDancingData = &dancing;
      (*dancer)->animatorSpeed = &speed;
      (*dancer)->animator = &d.AddComponent<engine::Animator>();
      (*dancer)->musicTiming = timing;
    }
    object.SetActive(true);
    runner.RunFrame();
  }

  // Rounds to whole frames at 60 a second. Adding 0.5 before the cut keeps a product that falls
  // just short, such as 62.9999, at 63 frames.
  void Run(double seconds) { runner.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Ends 0.05 s past the 1 s delay, with the start state already entered.
  void Start() {
    reward->StartGame();
    Run(1.05);
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::LogCapture log{world.log()};
  // No component is given state 0, idle, so the reward's own states are 1 init, 2 start and 3
  // complete, the numbers that In() is asked about.
  Machine machine{world, "reward", {"idle", "init", "start", "complete"}};
  BoolData dancing;
  FloatData startDelay;
  FloatData restoreTime;
  FloatData speed;
  // 10000 samples at 1000 a second make 10 s of silence.
  engine::AudioClip clip{"music", 1, 1000, std::vector<float>(10000)};
  engine::AudioSource* music = nullptr;
  ShakuMusicPlayer* player = nullptr;
  ShakuReward* reward = nullptr;
  engine::MusicTimingSource* timing = nullptr;
  ShakuBeatLogicReward* timer = nullptr;
  ShakuDancerReward* left = nullptr;
  ShakuDancerReward* right = nullptr;
};

TEST_F(ShakuRewardTest, StartingWaitsItsDelayThenTipsAndPlaysAtTheTempoUntilResetOrComplete) {
  reward->StartGame();
  // This and the next 0.1 s read the state on both sides of the 1 s delay.
  Run(0.95);
  EXPECT_FALSE(machine.In(2));
  EXPECT_FALSE(music->isPlaying());
  Run(0.1);
  EXPECT_TRUE(machine.In(2));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ShowToast REWARD_TIP"));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->pitch, 1.25f);
  speed.SetValue(0.8f);
  EXPECT_FLOAT_EQ(music->pitch, 0.8f);

  reward->ResetGame();
  EXPECT_TRUE(machine.In(1));
  EXPECT_FALSE(music->isPlaying());
  // The reset has stopped the music, so it is started again; otherwise completing would have
  // nothing to stop.
  Start();
  reward->CompleteGame();
  EXPECT_TRUE(machine.In(3));
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(ShakuRewardTest, AResetBeforeTheDelayEndsCancelsTheStart) {
  reward->StartGame();
  Run(0.5);
  reward->ResetGame();
  // Reaches 1.5 s after the start call, well past the 1 s at which the cancelled start was due.
  Run(1.0);
  EXPECT_TRUE(machine.In(1));
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(ShakuRewardTest, TheDanceEndsWhenTheHeadHasBeenStillForTheRestoreTime) {
  Start();
  dancing.SetValue(true);
  Run(1.5);
  dancing.SetValue(true);  // still moving: the timer starts again
  // 3.4 s after the first set but only 1.9 s after the second, so the flag holds only if setting
  // true again restarted the 2 s. The next 0.2 s takes it to 2.1 s and the flag drops.
  Run(1.9);
  EXPECT_TRUE(dancing.Value);
  Run(0.2);
  EXPECT_FALSE(dancing.Value);
}

TEST_F(ShakuRewardTest, TheDanceTimerRunsOnlyInTheStartStateAndWhenEnabled) {
  dancing.SetValue(true);  // not started
  // Longer than the 2 s restore time, so a timer running outside the start state would have
  // cleared the flag.
  Run(3.0);
  EXPECT_TRUE(dancing.Value);

  // From here the state is right and 5 s is more than enough, so only this switch can keep the
  // flag up.
  timer->autoRestoreEnaled = false;
  Start();
  dancing.SetValue(true);
  Run(5.0);
  EXPECT_TRUE(dancing.Value);
}

TEST_F(ShakuRewardTest, DancersStandStillUntilTheStartAndDanceOneOfFourWhileTheUserDoes) {
  for (ShakuDancerReward* dancer : {left, right}) EXPECT_EQ(dancer->animator->speed, 0.0f);
  Start();
  for (ShakuDancerReward* dancer : {left, right}) {
    EXPECT_FLOAT_EQ(dancer->animator->speed, 1.25f);
    // A dance is picked on entering the start state, yet the trigger stays Idle until the user
    // dances.
    EXPECT_GE(dancer->currentAnimation, 0);
    EXPECT_LT(dancer->currentAnimation, 4);
    EXPECT_STREQ(dancer->AnimationTrigger(), "Idle");
  }
  dancing.SetValue(true);
  const char* dances[] = {"ArmsOut", "ArmsOverHead", "ShakaShaking", "ShakaToEar"};
  for (int i = 0; i < 4; ++i) {
    // Written by hand because the real pick is random; this walks through all four triggers.
    left->currentAnimation = i;
    EXPECT_STREQ(left->AnimationTrigger(), dances[i]);
  }
  speed.SetValue(1.5f);
  EXPECT_FLOAT_EQ(right->animator->speed, 1.5f);

  reward->CompleteGame();
  // Completing also clears the flag, which this test had raised.
  EXPECT_FALSE(dancing.Value);
  EXPECT_EQ(right->animator->speed, 0.0f);
  speed.SetValue(1.0f);
  EXPECT_EQ(right->animator->speed, 0.0f) << "a still dancer stays still";
}

TEST_F(ShakuRewardTest, EachDancerPicksItsOwnDances) {
  // Fixed seeds make the picks repeatable. With four dances a single pair of picks may well agree,
  // so whole sequences of eight are compared.
  left->SetRandomSeed(1);
  right->SetRandomSeed(2);
  std::vector<int> picksLeft, picksRight;
  for (int i = 0; i < 8; ++i) {
    // Resetting first makes every round enter the start state afresh, and entering it is what
    // picks.
    reward->ResetGame();
    Start();
    picksLeft.push_back(left->currentAnimation);
    picksRight.push_back(right->currentAnimation);
  }
  EXPECT_NE(picksLeft, picksRight);
  for (const auto& picks : {picksLeft, picksRight})
    for (int pick : picks) EXPECT_TRUE(pick >= 0 && pick < 4);
}

TEST_F(ShakuRewardTest, TheMusicsSyncMarkPicksTheNextDance) {
  Start();
  dancing.SetValue(true);
  left->SetRandomSeed(7);
  engine::MusicEvent other;
  other.payload = std::string("pulse");
  engine::MusicEvent sync;
  sync.payload = std::string("sync");
  auto& track = timing->OnMusicEvent(SHAKU_TRACK_EVENT_ID);
  std::set<int> picks;
  // With even picks, the chance that a given dance is missing after 40 draws is 0.75 to the power
  // 40, about 1 in 100,000; the seed keeps the outcome the same on every run.
  for (int i = 0; i < 40; ++i) {
    // Outside the range 0 to 3, so any pick at all shows as a change.
    left->currentAnimation = -1;
    track.Raise(other);
    EXPECT_EQ(left->currentAnimation, -1) << "only the sync mark picks";
    track.Raise(sync);
    picks.insert(left->currentAnimation);
  }
  EXPECT_EQ(picks, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace lumora

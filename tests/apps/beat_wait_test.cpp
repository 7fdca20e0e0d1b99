#include "apps/lumora/beat_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora::desktop {
namespace {

// Feeds beat times a frame at a time; the index of the frame that reached the target, or -1.
int FrameReached(BeatWait& wait, const std::vector<double>& beats, double loopBeats = 16) {
  for (std::size_t i = 0; i < beats.size(); ++i) {
    if (wait.Reached(beats[i], loopBeats)) return static_cast<int>(i);
  }
  return -1;
}

TEST(BeatWaitTest, WaitsForTheNextBeatPlusTheOffset) {
  struct Case {
    double offset;
    std::vector<double> beats;
    double target;
    int reachedAt;
  };
  const Case cases[] = {
      // The beat being played is not waited for: the next one is.
      {0.0, {3.2, 3.6, 3.99, 4.0, 4.3}, 4.0, 3},
      {0.0, {4.0, 4.5, 4.99, 5.01}, 5.0, 3},
      // A tap just before the beat: 3.9 has passed at 3.95, so it is 4.9.
      {-0.1, {3.95, 4.5, 4.89, 4.9}, 4.9, 3},
      {-0.1, {3.85, 3.9}, 3.9, 1},
      {0.25, {3.2, 3.25}, 3.25, 1},
      // A late start on the frame grid: the first frame at or past the target counts.
      {0.0, {7.97, 8.03}, 8.0, 1},
  };
  for (const Case& c : cases) {
    BeatWait wait(c.offset);
    EXPECT_EQ(FrameReached(wait, c.beats), c.reachedAt) << "offset " << c.offset;
    ASSERT_TRUE(wait.target());
    EXPECT_DOUBLE_EQ(*wait.target(), c.target) << "offset " << c.offset;
  }
}

TEST(BeatWaitTest, AcrossTheLoopTheTargetIsOnTheNewPass) {
  // A 16-beat loop: at 15.98 the next beat is the loop's first, reached just after it wraps.
  BeatWait onTheDownbeat(0.0);
  EXPECT_EQ(FrameReached(onTheDownbeat, {15.98, 0.02}), 1);
  // 0.9 of the new pass: the wrap itself does not end the wait.
  BeatWait justBefore(-0.1);
  EXPECT_EQ(FrameReached(justBefore, {15.95, 0.3, 0.85, 0.95}), 3);
}

TEST(BeatWaitTest, MusicThatStandsStillNeverReachesTheBeat) {
  BeatWait wait(0.0);
  EXPECT_EQ(FrameReached(wait, {2.5, 2.5, 2.5, 2.5}), -1);
}

}  // namespace
}  // namespace lumora::desktop

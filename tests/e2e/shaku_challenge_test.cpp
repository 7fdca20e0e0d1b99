// The Nigeria dance challenge as authored, in a real run on the music's own beat clock: taps
// between the beats earn nothing, four taps on consecutive beats unlock the first move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

// Four taps 0.6 s (a beat) apart, ending on the fourth.
const std::string kFourTapsABeatApart =
    "tap TapButton\n"
    "wait 0.6\n"
    "tap TapButton\n"
    "wait 0.6\n"
    "tap TapButton\n"
    "wait 0.6\n"
    "tap TapButton\n";

TEST(ShakuChallengeRun, OnBeatTapsUnlockTheFirstMoveAndOffBeatTapsDoNot) {
  const std::string data = NewDataDir();
  // The music is 100 BPM (0.6 s a beat) and starts with the game; the tap window is 0.3 beats
  // either side. Without a language no app screen covers the preview.
  auto run = RunSession(data,
                        "load-scene Scenes/ShakuChallengePreview\n"
                        "wait-object ShakuChallenge 20\n"
                        "wait-state SHAKU_START_STATE\n"
                        "wait-sound shaku-loop\n"
                        "wait 1.5\n" +
                            kFourTapsABeatApart +
                            "wait 0.3\n"
                            "expect-state SHAKU_START_STATE\n" +
                            kFourTapsABeatApart + "wait-state SHAKU_UNLOCK1_STATE 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
}  // namespace lumora::testing

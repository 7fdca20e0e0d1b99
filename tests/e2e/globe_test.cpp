// The landing globe in real runs on the built content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(LumoraGlobeTest, TheLandingPageLoadsTheGlobeWithItsLoopSound) {
  auto run = RunSession(NewDataDir(),
                        "wait-state APP_LANDING_STATE\n"
                        "wait-object GlobePivot 5\n"
                        "wait-sound globe-loop.wav 5\n",
                        {"--language", "en"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The script can reach its end although something logged an error on the way, so the exit code
  // alone is not enough.
  EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
}

TEST(LumoraGlobeTest, TheSelectedExperienceGetsAPinInTheCarousel) {
  // The content id picks the experience from the command line, so the script needs no taps. The
  // object's name contains a space and is therefore quoted in the script.
  auto run = RunSession(NewDataDir(),
                        "wait-state APP_CAROUSEL_STATE\n"
                        "wait-object \"Pin 0\" 5\n",
                        {"--language", "en", "--content-id", "NigeriaData"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
}

}  // namespace
}  // namespace lumora::testing

// The test experience in a real run, from the carousel: the lesson slides, the challenge on the
// detected floor (the placement marker turns good, the totem is placed), the reward's unlock
// button, then the lens with its heartbeats; the analytics as the host receives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

// How many host calls reported the tracking event `event`.
int Reported(const std::string& out, const std::string& event) {
  const std::string call = "\"call\":\"OnTrackingEvent\",\"args\":[\"" + event + "\"";
  int count = 0;
  for (std::size_t at = out.find(call); at != std::string::npos; at = out.find(call, at + 1)) {
    ++count;
  }
  return count;
}

TEST(TestExperienceTest, IntroChallengeRewardAndLensWithHeartbeats) {
  const std::string data = NewDataDir();
  auto run = RunSession(data,
                        "wait-state APP_CAROUSEL_STATE 20\n"
                        // A deep link skips the onboarding: the carousel asks for access.
                        "wait-visible AllowButton\n"
                        "tap AllowButton\n"
                        "permission camera allow\n"
                        "permission microphone allow\n"
                        "wait-text ExperienceTitle Nigeria\n"
                        "load-scene Experiences/Test\n"
                        "wait-object TestExperience 20\n"
                        "wait-state TEST_INTRO_STATE\n"
                        "wait-object LessonCanvas\n"
                        "wait-visible Slide1Card 20\n"
                        "tap LessonSlides\n"
                        "tap LessonSlides\n"
                        "tap LessonSlides\n"
                        "wait-visible ContinueButton 20\n"
                        "tap ContinueButton\n"
                        "wait-state TEST_LESSON_STATE\n"
                        // Standing 1.3 m up, looking 70 degrees down: the floor 1.38 m away.
                        "camera-pose 0 1.3 0.5 0 70\n"
                        "wait-visible PlaceButton 20\n"
                        "tap PlaceButton\n"
                        "wait-object Totem\n"
                        "wait-visible RewardButton\n"
                        "tap RewardButton\n"
                        "wait-state TEST_LENS_STATE\n"
                        "wait-visible RecordButton\n"
                        "wait 31\n"
                        "expect-state TEST_LENS_STATE\n",
                        {"--language", "en", "--content-id", "NigeriaData", "--fixed-dt", "0.1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Reported(run.out, "Lens Started"), 1);
  EXPECT_EQ(Reported(run.out, "Challenge Started"), 1);
  EXPECT_EQ(Reported(run.out, "Camera Effect Started"), 1);
  EXPECT_EQ(Reported(run.out, "Camera Effect Unlocked"), 1);
  // On entering the lens, then 15 and 30 s later.
  EXPECT_EQ(Reported(run.out, "Camera Effect Hearbeat"), 3);
}

}  // namespace
}  // namespace lumora::testing

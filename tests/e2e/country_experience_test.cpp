// A country experience in a real run, from the carousel: download, start, the lesson slides,
// planting the flag on the detected floor, the unlock button, the lens, and back.
#include <gtest/gtest.h>

#include <string>

#include "run_lumora.h"
#include "tracking_calls.h"

namespace lumora::testing {
namespace {

TEST(CountryExperienceTest, TheUSAFromDownloadToTheLensAndBack) {
  auto run =
      RunSession(NewDataDir(),
                 "wait-state APP_CAROUSEL_STATE 20\n" + std::string(kAllowFromTheCarousel) +
                     "wait-text ExperienceTitle USA\n"
                     "wait-visible DownloadButton 20\n"
                     "tap DownloadButton\n"
                     "wait-visible StartButton 30\n"
                     "tap StartButton\n"
                     "wait-state APP_EXPERIENCE_STATE\n"
                     "wait-object USAExperience 20\n"
                     "wait-state FLAG_INTRO_STATE\n"
                     "wait-visible Slide1Card 20\n"
                     "expect-text Slide1Caption \"Skateboarding was born\"\n" +
                     std::string(kThroughTheLessonSlides) +
                     "wait-state FLAG_LESSON_STATE\n"
                     "wait-visible ChallengeNote\n"
                     // 1.3 m up, looking 70 degrees down: the floor 1.38 m away, a safe spot.
                     "camera-pose 0 1.3 0.5 0 70\n"
                     "wait-visible PlaceButton 20\n"
                     "tap PlaceButton\n"
                     "wait-object FlagPin\n"
                     "wait-visible RewardButton\n"
                     "tap RewardButton\n"
                     "wait-state FLAG_LENS_STATE\n"
                     "wait-visible RecordButton\n"
                     "tap ExperienceBackButton\n"
                     "wait-state APP_CAROUSEL_STATE 20\n",
                 {"--language", "en", "--content-id", "USAData", "--fixed-dt", "0.1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<TrackingCall> calls = TrackingCallsIn(run.out);
  for (const char* event :
       {"Lens Started", "Challenge Started", "Camera Effect Started", "Camera Effect Unlocked"}) {
    EXPECT_GE(EventsReported(calls, event), 1) << event;
  }
}

}  // namespace
}  // namespace lumora::testing

// The Nigeria experience in a real run, from the carousel to the dance challenge: on a floor
// found by AR (a finger held on it places the challenge), and on a device without AR (the
// challenge stands before the camera at once). Each ends when the tap button can be tapped.
#include <gtest/gtest.h>

#include <string>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

const std::string kToTheLesson =
    "wait-state APP_CAROUSEL_STATE 20\n" + std::string(kAllowFromTheCarousel) +
    "wait-text ExperienceTitle Nigeria\n"
    "wait-visible DownloadButton\n"
    "tap DownloadButton\n"
    "wait-visible StartButton 30\n"
    "tap StartButton\n"
    "wait-object NigeriaExperience 30\n"
    "wait-state NIGERIA_INTRO_STATE 20\n"
    "wait-visible Slide1Card 20\n" +
    std::string(kThroughTheLessonSlides) + "wait-state NIGERIA_LESSON_STATE\n";

// The tips after the placement take 8 s; the button shows after the challenge's start delay.
constexpr const char* kChallengeStarts =
    "wait-object ShakuChallenge 5\n"
    "wait 9\n"
    "tap TapButton\n";

const std::vector<std::string> kNigeriaInEnglish = {"--language",  "en",         "--content-id",
                                                    "NigeriaData", "--fixed-dt", "0.05"};

TEST(NigeriaExperienceTest, AFingerHeldOnTheFloorPlacesTheChallengeWhichThenStarts) {
  auto run = RunSession(NewDataDir(),
                        std::string(kToTheLesson) +
                            // 1.4 m up, 30 degrees down: the floor 2.4 m ahead at the centre.
                            "camera-pose 0 1.4 -1.2 0 30\n"
                            "add-plane 0 0 1.2 4 4\n"
                            "wait 2\n"
                            "hold-at 0.5 0.5\n"
                            "wait 0.3\n"
                            "release\n" +
                            kChallengeStarts,
                        kNigeriaInEnglish);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(NigeriaExperienceTest, WithoutARTheChallengeStandsBeforeTheCameraAndStarts) {
  std::vector<std::string> args = kNigeriaInEnglish;
  args.push_back("--settings");
  args.push_back(WriteTempFile("settings.json", R"({"ar_availability": "unsupported"})"));
  auto run = RunSession(NewDataDir(), std::string(kToTheLesson) + kChallengeStarts, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
}  // namespace lumora::testing

// The typical road on the real executable, as a first-time user in Japanese goes it: the
// landing page, the onboarding with its permission dialogs, the carousel, Nigeria downloaded
// from the dev server and started, its intro, the floor found for the challenge. The host's
// analytics are checked report by report, and the run's peak memory is printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/devserver/dev_server.h"
#include "run_lumora.h"
#include "tracking_calls.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLandingToCarousel =
    "wait-state APP_LANDING_STATE 20\n"
    "wait-text Title 世界の文化\n"
    "wait-visible EnterButton\n"
    "tap EnterButton\n"
    "wait-state APP_OBNOARDING_STATE\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "permission camera allow\n"
    "permission microphone allow\n"
    "wait-state APP_CAROUSEL_STATE\n"
    "wait-text ExperienceTitle ナイジェリア\n";

// The transition covers the screen while the scene loads; the intro's slides are skipped one
// by one and its continue button leads into the lesson on the floor.
constexpr const char* kDownloadStartAndIntro =
    "tap DownloadButton\n"
    "wait-text DownloadProgressLabel 100%\n"
    "wait-visible StartButton 20\n"
    "tap StartButton\n"
    "wait-state APP_EXPERIENCE_STATE\n"
    "wait-object NigeriaExperience 20\n"
    "wait-state NIGERIA_INTRO_STATE\n"
    "wait-visible Slide1Card 20\n"
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "tap LessonSlides\n"
    "wait-visible ContinueButton 20\n"
    "tap ContinueButton\n"
    "wait-state NIGERIA_LESSON_STATE\n";

// Standing 1.3 m up and looking 70 degrees down, the floor is found and the tip asks for a
// finger on it.
constexpr const char* kFindTheFloor =
    "camera-pose 0 1.3 0.5 0 70\n"
    "wait-text ToastText 床をタッチ 20\n"
    "screenshot floor\n";

constexpr const char* kBackToTheCarousel =
    "tap ExperienceBackButton\n"
    "wait-state APP_CAROUSEL_STATE\n"
    "wait-visible StartButton\n";

// What the host hears on the way to the experience.
const std::vector<ExpectedReport> kToTheExperience = {
    Page("landing_main", {{"screen_id", "landing_main"}, {"non_interaction", "1"}}),
    Page("onboarding_main", {{"screen_id", "onboarding_main"}, {"non_interaction", "1"}}),
    Event("Button Clicked", {{"screen_id", "onboarding_main"},
                             {"link_tag", "Continue Page 1"},
                             {"non_interaction", "0"}}),
    Event("Button Clicked", {{"screen_id", "onboarding_main"},
                             {"link_tag", "Continue Page 2"},
                             {"non_interaction", "0"}}),
    // The permission page does not move on: the request runs, under the same page number.
    Event("Button Clicked", {{"screen_id", "onboarding_main"},
                             {"link_tag", "Continue Page 2"},
                             {"non_interaction", "0"}}),
    Event("Camera Permission Granted",
          {{"screen_id", "onboarding_main"}, {"non_interaction", "0"}}),
    Event("Microphone Permission Granted",
          {{"screen_id", "onboarding_main"}, {"non_interaction", "0"}}),
    Page("carousel_main", {{"screen_id", "carousel_main"}, {"non_interaction", "1"}}),
    Event("Button Clicked", {{"screen_id", "carousel_main"},
                             {"link_tag", "Download Lens NigeriaData"},
                             {"non_interaction", "0"}}),
    // The download names the lens without "Data", and that suffix stays on the screen id.
    Event("Lens Downloaded", {{"screen_id", "carousel_Nigeria"},
                              {"lens_id", "NigeriaData"},
                              {"lens_name", "Nigeria"},
                              {"non_interaction", "0"}}),
    Event("Button Clicked", {{"screen_id", "carousel_Nigeria"},
                             {"link_tag", "Start Lens NigeriaData"},
                             {"non_interaction", "0"}}),
};

// Opening the experience, its intro and its challenge, reported against the Nigeria lens.
const std::vector<ExpectedReport> kIntroAndChallenge = {
    // The lens entry keeps the download's screen id suffix and names the lens by its screen.
    Event("Lens Started", {{"screen_id", "lens_nigeria_Nigeria"},
                           {"lens_id", "NigeriaData"},
                           {"lens_name", "lens_nigeria"},
                           {"non_interaction", "0"}}),
    Page("lens_nigeria_intro", {{"screen_id", "lens_nigeria_intro"},
                                {"lens_id", "NigeriaData"},
                                {"lens_name", "Nigeria"},
                                {"non_interaction", "1"}}),
    Event("Button Clicked", {{"screen_id", "lens_nigeria_intro"},
                             {"link_tag", "Skip Intro Slide 1"},
                             {"non_interaction", "0"}}),
    Event("Button Clicked", {{"screen_id", "lens_nigeria_intro"},
                             {"link_tag", "Skip Intro Slide 2"},
                             {"non_interaction", "0"}}),
    Event("Button Clicked", {{"screen_id", "lens_nigeria_intro"},
                             {"link_tag", "Skip Intro Slide 3"},
                             {"non_interaction", "0"}}),
    Event("Challenge Started", {{"screen_id", "lens_nigeria_challenge"},
                                {"lens_id", "NigeriaData"},
                                {"lens_name", "Nigeria"},
                                {"non_interaction", "1"}}),
};

TEST(TypicalRoadTest, FirstRunInJapaneseToNigeriaAndBack) {
  platform::DevServer server({fs::path(LUMORA_BUILT_CONTENT_DIR) / "remote", "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  const std::string data = NewDataDir();
  const fs::path shots = data + ".screens";
  const auto run = RunSession(
      data,
      std::string(kLandingToCarousel) + kDownloadStartAndIntro + kFindTheFloor + kBackToTheCarousel,
      {"--language", "ja", "--content", server.baseUrl(), "--screenshots", shots.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::printf("typical road: peak RSS %ld kB\n", run.peakRssKb);
  ::testing::Test::RecordProperty("peak_rss_kb", std::to_string(run.peakRssKb));

  std::vector<ExpectedReport> expected = kToTheExperience;
  expected.insert(expected.end(), kIntroAndChallenge.begin(), kIntroAndChallenge.end());
  expected.push_back(
      Page("carousel_main", {{"screen_id", "carousel_main"}, {"non_interaction", "1"}}));
  EXPECT_TRUE(ReportsAre(TrackingCallsIn(run.out), expected));
  EXPECT_TRUE(fs::exists(shots / "floor.png"));
}

}  // namespace
}  // namespace lumora::testing

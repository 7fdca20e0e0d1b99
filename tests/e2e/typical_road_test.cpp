// The typical road on the real executable, as a first-time user in Japanese goes it: the
// landing page, the onboarding with its permission dialogs, the carousel, Nigeria downloaded
// from the dev server and started, its intro, the dancer placed on the floor and three moves
// unlocked by taps on the music's beats, the lens with a video recorded, previewed and shared,
// and back to the carousel. The host's analytics are checked report by report; the run's peak
// memory is printed.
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

const std::string kLandingToCarousel = std::string(
                                           "wait-state APP_LANDING_STATE 60\n"
                                           "wait-text Title 世界の文化\n") +
                                       kThroughTheOnboarding +
                                       "permission camera allow\n"
                                       "permission microphone allow\n"
                                       "wait-state APP_CAROUSEL_STATE\n"
                                       "wait-text ExperienceTitle ナイジェリア\n";

// Waits on the network (the first bundles, the experience's bundle, the lesson's video) have
// a long timeout: game time runs far ahead of a loaded machine's transfers. The transition
// covers the screen while the scene loads; the intro's slides are skipped one by one and its
// continue button leads into the lesson on the floor.
const std::string kDownloadStartAndIntro =
    "tap DownloadButton\n"
    "wait-text DownloadProgressLabel 100% 60\n"
    "wait-visible StartButton 60\n"
    "tap StartButton\n"
    "wait-state APP_EXPERIENCE_STATE\n"
    "wait-object NigeriaExperience 20\n"
    "wait-state NIGERIA_INTRO_STATE\n"
    "wait-visible Slide1Card 60\n" +
    std::string(kThroughTheLessonSlides) + "wait-state NIGERIA_LESSON_STATE\n";

// Standing 1.4 m up and looking 30 degrees down, the floor 2.4 m ahead is found and the tip
// asks for a finger on it; a finger held there places the dancer. After the tips the tap
// button comes up, and four taps on four beats in a row unlock a move; the button comes back
// after each unlock's messages and countdown.
constexpr const char* kPlaceOnTheFloor =
    "camera-pose 0 1.4 -1.2 0 30\n"
    "wait-text ToastText 床をタッチ 20\n"
    "hold-at 0.5 0.5\n"
    "wait 0.3\n"
    "release\n"
    "wait-object ShakuChallenge 5\n";

std::string FourTapsOnTheBeatUnlock(const std::string& state) {
  std::string taps = "wait-visible TapButton 30\n";
  for (int i = 0; i < 4; ++i) taps += "wait-beat\ntap TapButton\n";
  return taps + "wait-state " + state + " 1\n";
}

// The dancer dances the first move; the third leads to the continue button and the lens.
std::string ThreeMovesThenTheLens() {
  return FourTapsOnTheBeatUnlock("SHAKU_UNLOCK1_STATE") +
         "wait 1\n"
         "screenshot challenge\n" +
         FourTapsOnTheBeatUnlock("SHAKU_UNLOCK2_STATE") +
         FourTapsOnTheBeatUnlock("SHAKU_UNLOCK3_STATE") +
         "wait-visible ContinueButton 30\n"
         "tap ContinueButton\n"
         "wait-state NIGERIA_LENS_STATE 10\n"
         "wait-visible RecordButton 10\n"
         "wait 4\n"  // the cover stays 1.75 s after the face scene is in, then fades
         "screenshot lens\n";
}

// A hold records a video; its preview shares it; the top bar's back button closes the
// preview and, pressed again, leaves the experience for the carousel.
constexpr const char* kRecordShareAndBack =
    "hold RecordButton\n"
    "wait 1\n"
    "release\n"
    "wait-object ShareButton 20\n"
    "screenshot preview\n"
    "tap ShareButton\n"
    "wait-log shared\n"
    "tap BackButton\n"
    "wait 1\n"
    "tap BackButton\n"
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

// Opening the experience, its intro, its challenge and its lens, reported against the Nigeria
// lens; the recorded video and its sharing too.
const std::vector<ExpectedReport> kInTheExperience = {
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
    // Entering the lens: the first heartbeat at once, then the effect's start, which first
    // closes the challenge with its duration, then the first unlock of the lens.
    Event("Camera Effect Hearbeat", {{"screen_id", "lens_nigeria_effect"},
                                     {"lens_id", "NigeriaData"},
                                     {"lens_name", "Nigeria"},
                                     {"camera_effect", "Nigeria Dance Lens"},
                                     {"non_interaction", "1"}}),
    Event("Challenge Finished", {{"screen_id", "lens_nigeria_effect"},
                                 {"challenge_duration", kAnySeconds},
                                 {"non_interaction", "1"}}),
    Event("Camera Effect Started", {{"screen_id", "lens_nigeria_effect"},
                                    {"lens_id", "NigeriaData"},
                                    {"lens_name", "Nigeria"},
                                    {"camera_effect", "Nigeria Dance Lens"},
                                    {"non_interaction", "1"}}),
    Event("Camera Effect Unlocked", {{"screen_id", "lens_nigeria_effect"},
                                     {"lens_id", "NigeriaData"},
                                     {"lens_name", "Nigeria"},
                                     {"camera_effect", "Nigeria Dance Lens"},
                                     {"non_interaction", "1"}}),
    Event("Video Taken", {{"screen_id", "lens_nigeria_effect"},
                          {"lens_id", "NigeriaData"},
                          {"lens_name", "Nigeria"},
                          {"camera_effect", "Nigeria Dance Lens"},
                          {"non_interaction", "0"}}),
    Event("Video Shared", {{"screen_id", "lens_nigeria_video_preview"},
                           {"lens_id", "NigeriaData"},
                           {"lens_name", "Nigeria"},
                           {"camera_effect", "Nigeria Dance Lens"},
                           {"non_interaction", "0"}}),
    // Leaving the experience reports neither the effect's end nor an exit: only the carousel.
    Page("carousel_main", {{"screen_id", "carousel_main"}, {"non_interaction", "1"}}),
};

TEST(TypicalRoadTest, FirstRunInJapaneseThroughNigeriaToAVideoSharedAndBack) {
  platform::DevServer server({fs::path(LUMORA_BUILT_CONTENT_DIR) / "remote", "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  const std::string data = NewDataDir();
  const fs::path shots = data + ".screens";
  const std::string script = std::string(kLandingToCarousel) + kDownloadStartAndIntro +
                             kPlaceOnTheFloor + ThreeMovesThenTheLens() + kRecordShareAndBack;
  // Twenty frames a second: a tap after `wait-beat` is judged a frame, a twelfth of a beat,
  // after the beat, well inside the judge's window; and the road takes a third of the frames.
  const auto run =
      RunSession(data, script,
                 {"--language", "ja", "--fixed-dt", "0.05", "--content", server.baseUrl(),
                  "--screenshots", shots.string(), "--pictures-dir", data + "/pictures"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::printf("typical road: peak RSS %ld kB\n", run.peakRssKb);
  ::testing::Test::RecordProperty("peak_rss_kb", std::to_string(run.peakRssKb));

  std::vector<ExpectedReport> expected = kToTheExperience;
  expected.insert(expected.end(), kInTheExperience.begin(), kInTheExperience.end());
  EXPECT_TRUE(ReportsAre(TrackingCallsIn(run.out), expected));
  for (const char* shot : {"challenge", "lens", "preview"}) {
    EXPECT_TRUE(fs::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  EXPECT_TRUE(fs::exists(fs::path(data) / "recordings" / "recording_1.mp4"));
}

}  // namespace
}  // namespace lumora::testing

// The designed screens in real runs: the first run's onboarding with its permission page and its
// user count, and screenshots of an onboarding page in four scripts and of a toast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/devserver/dev_server.h"
#include "platform/image/png_codec.h"
#include "platform/render/golden.h"
#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

constexpr const char* kToThePermissionPage =
    "wait-state APP_LANDING_STATE\n"
    "tap EnterButton\n"
    "wait-state APP_OBNOARDING_STATE\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n";

TEST(ScreensTest, ThePermissionPageAsksCameraThenMicrophoneAndADenialStillLeadsOn) {
  const std::string data = NewDataDir();
  auto first = RunSession(data,
                          std::string(kToThePermissionPage) +
                              "wait-visible UIBlackout\n"
                              "permission camera deny\n"
                              "permission microphone allow\n"
                              "wait-state APP_CAROUSEL_STATE\n",
                          {"--language", "en"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.err, HasSubstr("Requesting CAMERA access"));
  EXPECT_THAT(first.err, HasSubstr("AskCameraPermissions NOT GRANTED"));
  EXPECT_THAT(first.err, HasSubstr("AskMicrophonePermissions GRANTED"));
  EXPECT_THAT(first.out, HasSubstr("Microphone Permission Granted"));
  EXPECT_THAT(first.out, HasSubstr("Continue Page 2"));
}

TEST(ScreensTest, AFirstRunsOnboardingCountsTheUserOnceAtTheDeploymentsCounter) {
  platform::DevServer::Options options;
  options.root = fs::path(LUMORA_BUILT_CONTENT_DIR) / "remote";
  platform::DevServer counter(options);
  std::string error;
  ASSERT_TRUE(counter.Start(error)) << error;
  const std::string settings =
      WriteTempFile("settings.json", R"({"user_counter_increment_url": ")" + counter.baseUrl() +
                                         R"(counter/increment"})");
  const std::string data = NewDataDir();
  const std::string toOnboarding =
      "wait-state APP_LANDING_STATE\ntap EnterButton\nwait-state APP_OBNOARDING_STATE\nwait 0.5\n";
  auto run = RunSession(data, toOnboarding, {"--language", "en", "--settings", settings});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(counter.RequestCount("/counter/increment"), 1u);
  EXPECT_THAT(run.err, HasSubstr("Count incremented"));

  // Without a counter the deployment has nothing to count with, and says so.
  auto bare = RunSession(NewDataDir(), toOnboarding, {"--language", "en"});
  ASSERT_EQ(bare.exitCode, 0) << bare.err;
  EXPECT_THAT(bare.err, HasSubstr("UserCounter: no increment URL is set"));
}

TEST(ScreensTest, SettingsCanAnswerThePermissionDialogs) {
  const std::string settings = WriteTempFile(
      "settings.json", R"({"permission_camera": "deny", "permission_microphone": "grant"})");
  auto run = RunSession(NewDataDir(),
                        std::string(kToThePermissionPage) + "wait-state APP_CAROUSEL_STATE\n",
                        {"--language", "en", "--settings", settings});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("AskCameraPermissions NOT GRANTED"));
  EXPECT_THAT(run.err, HasSubstr("AskMicrophonePermissions GRANTED"));
}

TEST(ScreensTest, ASettingsEntryTheSimulatorDoesNotKnowStopsTheRun) {
  const std::string settings = WriteTempFile("settings.json", R"({"permission_camera": "always"})");
  auto run = RunSession(NewDataDir(), "wait-state APP_LANDING_STATE\n",
                        {"--language", "en", "--settings", settings});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(run.err, HasSubstr("\"permission_camera\""));
}

bool Near(const engine::Rgba8& p, int r, int g, int b) {
  return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
}

// Screenshots of the first onboarding page and of a toast over it. In the two scripts that need
// the most of the text shaping, Hindi (conjuncts, vowel signs above and before their consonant)
// and Korean, the page is also held against its reference image.
// The app's buttons click: a tap on each plays the tap sound, on the landing page, through the
// onboarding and on the permission pop-over.
TEST(ScreensTest, TappedButtonsPlayTheTapSound) {
  auto run = RunSession(NewDataDir(),
                        "wait-state APP_LANDING_STATE\n"
                        "tap EnterButton\n"
                        "wait-sound audio:audio/tap.wav 2\n"
                        "wait-state APP_OBNOARDING_STATE\n"
                        "wait 1\n"
                        "tap ContinueButton\n"
                        "wait-sound audio:audio/tap.wav 2\n",
                        {"--language", "en"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto linked = RunSession(NewDataDir(),
                           "wait-state APP_CAROUSEL_STATE 20\n"
                           "wait-visible AllowButton\n"
                           "wait 1\n"
                           "tap AllowButton\n"
                           "wait-sound audio:audio/tap.wav 2\n",
                           {"--language", "en", "--content-id", "NigeriaData"});
  ASSERT_EQ(linked.exitCode, 0) << linked.err;
}

// A locked card's countdown names its units in the user's language.
TEST(ScreensTest, TheCountdownNamesItsUnitsInTheLanguage) {
  struct Case {
    const char* language;
    const char* days;
    const char* seconds;
  };
  for (const Case& c :
       {Case{"fr", "jours", "secondes"}, Case{"ja", "日", "秒"}, Case{"hi", "दिन", "सेकंड"}}) {
    SCOPED_TRACE(c.language);
    auto run = RunSession(NewDataDir(),
                          "wait-state APP_CAROUSEL_STATE 20\n"
                          "wait-visible UnlockCountdown\n"
                          "wait-text CountdownDaysName " +
                              std::string(c.days) + "\n" + "expect-text CountdownSecondsName " +
                              c.seconds + "\n",
                          {"--language", c.language, "--content-id", "GermanyData"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

TEST(ScreensTest, ScreenshotsOfTheOnboardingAndAToast) {
  // Mesa's idle render threads can trip LeakSanitizer's tracer at exit in sanitizer builds.
  setenv("LP_NUM_THREADS", "0", 1);
  for (const std::string language : {"en", "ja", "hi", "ko"}) {
    SCOPED_TRACE(language);
    const fs::path shots = WriteTempFile("unused", "") + ".shots";
    auto run = RunSession(NewDataDir(),
                          "wait-state APP_LANDING_STATE\n"
                          "tap EnterButton\n"
                          "wait-visible ContinueButton\n"
                          "wait 0.6\n"
                          "screenshot onboarding\n"
                          "toast FIND_SURFACE_TIP bottom\n"
                          "wait 0.4\n"
                          "screenshot toast\n",
                          {"--language", language, "--screenshots", shots.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto onboarding = platform::ReadPngFile(shots / "onboarding.png");
    ASSERT_TRUE(onboarding.image) << onboarding.error;
    // The continue button's gold at its left end (its label is in the middle).
    EXPECT_TRUE(Near(onboarding.image->At(260, 1737), 255, 181, 71));
    if (language == "hi" || language == "ko") {
      EXPECT_TRUE(
          platform::testing::MatchesGolden(*onboarding.image, "onboarding_page_" + language));
    }
    const auto toast = platform::ReadPngFile(shots / "toast.png");
    ASSERT_TRUE(toast.image) << toast.error;
    // The white panel at the bottom placement, left of its text, over the page.
    EXPECT_TRUE(Near(toast.image->At(150, 1536), 255, 255, 255));
    EXPECT_FALSE(Near(onboarding.image->At(150, 1536), 255, 255, 255));
  }
}

}  // namespace
}  // namespace lumora::testing

// Real runs of the module on the built content: start-up through the host's start message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/devserver/dev_server.h"
#include "platform/image/png_codec.h"
#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(LumoraFlowTest, StartInJapaneseReachesTheLandingPageWithJapaneseCopy) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  const std::string script = WriteTempFile("session.txt",
                                           "wait-state APP_LANDING_STATE\n"
                                           "wait-object EnterButton\n"
                                           "expect-text Title 世界の文化\n"
                                           "expect-call OnTrackingPage landing_main\n");
  auto run = RunLumora({"--headless", "--language", "ja", "--data-dir", data, "--script", script});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr(R"({"call":"OnPlexaReady","args":[]})"));
  EXPECT_THAT(run.err, HasSubstr("No deep link - Show Landing Page"));
  // The first start cached the data files and the initial bundles.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "copy.json"));
  EXPECT_FALSE(std::filesystem::is_empty(std::filesystem::path(data) / "bundles"));
}

TEST(LumoraFlowTest, WithoutAStartMessageNothingDownloads) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  auto run = RunLumora({"--headless", "--frames", "600", "--data-dir", data});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("OnPlexaInit"));
  EXPECT_THAT(run.err, Not(HasSubstr("LOADING FILE")));
  const auto bundles = std::filesystem::path(data) / "bundles";
  EXPECT_TRUE(!std::filesystem::exists(bundles) || std::filesystem::is_empty(bundles));
}

// A fresh data folder: a first launch.
std::string NewDataDir() { return WriteTempFile("unused", "") + ".d"; }

ProcessResult RunScript(const std::string& data, const std::string& script,
                        std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--data-dir", data, "--script",
                                   WriteTempFile("session.txt", script)};
  if (std::find(extra.begin(), extra.end(), "--language") == extra.end()) {
    args.insert(args.end(), {"--language", "ja"});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  return RunLumora(args);
}

constexpr const char* kToCarouselFirstRun =
    "wait-state APP_LANDING_STATE\n"
    "wait-visible EnterButton\n"
    "tap EnterButton\n"
    "wait-state APP_OBNOARDING_STATE\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "tap ContinueButton\n"
    "permission camera allow\n"
    "permission microphone deny\n"
    "wait-state APP_CAROUSEL_STATE\n"
    "expect-call OnTrackingPage carousel\n";

TEST(LumoraFlowTest, FirstRunGoesThroughTheOnboardingAndTheSecondSkipsIt) {
  const std::string data = NewDataDir();
  auto first = RunScript(data, kToCarouselFirstRun);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr("onboarding_main"));

  auto second = RunScript(data,
                          "wait-state APP_LANDING_STATE\n"
                          "wait-visible EnterButton\n"
                          "tap EnterButton\n"
                          "wait-state APP_CAROUSEL_STATE\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_THAT(second.out, Not(HasSubstr("onboarding_main")));
}

TEST(LumoraFlowTest, AContentIdOpensTheCarouselOnThatExperience) {
  auto run =
      RunScript(NewDataDir(), "wait-state APP_CAROUSEL_STATE\n", {"--content-id", "NigeriaData"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("DEEP LINK TO CONTENT INDEX NigeriaData"));
  EXPECT_THAT(run.out, Not(HasSubstr("landing_main")));
}

TEST(LumoraFlowTest, AnUnknownContentIdShowsTheLandingPage) {
  auto run = RunScript(NewDataDir(), "wait-state APP_LANDING_STATE\n",
                       {"--content-id", "NoSuchExperience"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("Deep link shows the landing page"));
}

TEST(LumoraFlowTest, TheHostClosingTheModuleReturnsToTheReadyState) {
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "send {\"action\":\"onPlexaClosed\"}\n"
                       "wait-state APP_READY_STATE 2\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(LumoraFlowTest, BackOnTheLandingPageReportsTheExitAndQuitsAfterAPause) {
  // The quit comes 0.3 s after the back press: not within the first 0.25 s, and soon after.
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "wait-visible BackButton\n"
                       "tap BackButton\n"
                       "wait 0.25\n"
                       "expect-call OnTrackingEvent \"App Exited\"\n"
                       "wait-quit 0.2\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("EXITING APP"));
}

TEST(LumoraFlowTest, AFailedDownloadShowsTheErrorViewAndRetrySucceeds) {
  lumora::platform::DevServer server(
      {std::filesystem::path(LUMORA_BUILT_CONTENT_DIR) / "remote", "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  lumora::platform::FaultRule once;
  ASSERT_TRUE(lumora::platform::ParseFaultRule("/bundles/*:status=503,times=1", once, error))
      << error;
  server.SetFaults({once});
  auto run = RunScript(NewDataDir(),
                       "wait-visible RetryButton 20\n"
                       "tap RetryButton\n"
                       "wait-state APP_LANDING_STATE 20\n",
                       {"--content", server.baseUrl()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GE(server.RequestCount("/bundles/*"), 2u);
}

TEST(LumoraFlowTest, ScriptedScreenshotsShowTheScreens) {
  // Mesa's idle render threads can trip LeakSanitizer's tracer at exit in sanitizer builds.
  setenv("LP_NUM_THREADS", "0", 1);
  const std::string shots = WriteTempFile("unused", "") + ".shots";
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "wait-visible EnterButton\n"
                       "wait 0.5\n"
                       "screenshot landing\n",
                       {"--screenshots", shots});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto png = lumora::platform::ReadPngFile(std::filesystem::path(shots) / "landing.png");
  ASSERT_TRUE(png.image) << png.error;
  EXPECT_EQ(png.image->width(), 1080);
  EXPECT_EQ(png.image->height(), 1920);

  auto without = RunScript(NewDataDir(), "wait-state APP_LANDING_STATE\nscreenshot landing\n");
  EXPECT_EQ(without.exitCode, 1);
  EXPECT_THAT(without.err, HasSubstr("screenshots need --screenshots DIR"));
}

}  // namespace
}  // namespace lumora::testing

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
  // Only a path is built here. The test creates no directory, so the checks at the end depend on
  // the run having made it.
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
  // This overload of is_empty throws when the path does not exist, so a run that never made the
  // bundles folder fails here too.
  EXPECT_FALSE(std::filesystem::is_empty(std::filesystem::path(data) / "bundles"));
}

TEST(LumoraFlowTest, WithoutAStartMessageNothingDownloads) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  // Neither --language nor a script is passed, so nothing sends a start message. The 600 frames
  // give a wrongly started download time to show up in the log.
  auto run = RunLumora({"--headless", "--frames", "600", "--data-dir", data});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Proves that the module itself came up; without it, the missing download lines below would also
  // fit a run that did nothing.
  EXPECT_THAT(run.out, HasSubstr("OnPlexaInit"));
  EXPECT_THAT(run.err, Not(HasSubstr("LOADING FILE")));
  const auto bundles = std::filesystem::path(data) / "bundles";
  // The existence test has to come first: is_empty throws on a missing path, and a folder that was
  // never created is as good a result as an empty one.
  EXPECT_TRUE(!std::filesystem::exists(bundles) || std::filesystem::is_empty(bundles));
}

TEST(LumoraFlowTest, AStartMessageWithAWrongFieldStillStartsInTheDefaultLanguage) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  // The script sends its own start message, so --language is left out below. It first waits for
  // the bridge's log line, so that the message is not sent before there is a bridge to receive it.
  const std::string script = WriteTempFile("session.txt",
                                           "wait-log \"(singleton) lumora::NativeBridge\"\n"
                                           "frames 2\n"
                                           "send {\"action\":\"start\",\"language\":5}\n"
                                           "wait-state APP_LANDING_STATE\n");
  auto run = RunLumora({"--headless", "--data-dir", data, "--script", script});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The bad field is reported by name, and the lines after it show that start-up went on
  // regardless.
  EXPECT_THAT(run.err, HasSubstr("[NativeBridge] start message with \"language\" not a string"));
  EXPECT_THAT(run.err, HasSubstr("No deep link - Show Landing Page"));
  EXPECT_THAT(run.err, HasSubstr("[Screen] never sleeps"));
}

// Sessions in Japanese unless they choose a language.
ProcessResult RunScript(const std::string& data, const std::string& script,
                        std::vector<std::string> extra = {}) {
  // The arguments are a copy, so adding to them leaves the caller's list alone. The match is on
  // the whole argument: {"--content-id", "NigeriaData"} gains "--language" and "ja", while a list
  // that already holds "--language" passes through as it is.
  if (std::find(extra.begin(), extra.end(), "--language") == extra.end()) {
    extra.insert(extra.end(), {"--language", "ja"});
  }
  return RunSession(data, script, extra);
}

// The microphone is refused on purpose: the carousel must be reached with the camera permission
// alone.
const std::string kToCarouselFirstRun = std::string("wait-state APP_LANDING_STATE\n") +
                                        kThroughTheOnboarding +
                                        "permission camera allow\n"
                                        "permission microphone deny\n"
                                        "wait-state APP_CAROUSEL_STATE\n"
                                        "expect-call OnTrackingPage carousel\n";

// Both runs use one data directory, the only thing that links them. A fresh one for the second run
// would bring the onboarding back.
TEST(LumoraFlowTest, FirstRunGoesThroughTheOnboardingAndTheSecondSkipsIt) {
  const std::string data = NewDataDir();
  auto first = RunScript(data, kToCarouselFirstRun);
  // Fatal, because the second run means nothing unless the first got through the onboarding.
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr("onboarding_main"));

  // No onboarding steps and no permission answers here: the tap on the landing page must lead to
  // the carousel by itself.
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
  // Reaching the carousel does not show that the landing page was skipped; the absence of its
  // tracking call does.
  EXPECT_THAT(run.out, Not(HasSubstr("landing_main")));
}

TEST(LumoraFlowTest, AnUnknownContentIdShowsTheLandingPage) {
  // An id that matches nothing is not an error: the run still exits with 0 and falls back to the
  // landing page.
  auto run = RunScript(NewDataDir(), "wait-state APP_LANDING_STATE\n",
                       {"--content-id", "NoSuchExperience"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("Deep link shows the landing page"));
}

TEST(LumoraFlowTest, TheHostClosingTheModuleReturnsToTheReadyState) {
  // The number after the state is the wait's limit in seconds, so the return to the ready state
  // must happen within 2 s of the message.
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "send {\"action\":\"onPlexaClosed\"}\n"
                       "wait-state APP_READY_STATE 2\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The two waits bracket the quit: 0.25 s pass first, then wait-quit allows 0.2 s more, so the
// accepted window is about 0.25 to 0.45 s after the tap, with 0.3 s inside it.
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
  // Port 0 lets the system choose a free port, so parallel tests do not collide. The real port is
  // known only after Start, which is why baseUrl() is read later.
  lumora::platform::DevServer server(
      {std::filesystem::path(LUMORA_BUILT_CONTENT_DIR) / "remote", "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  lumora::platform::FaultRule once;
  // times=1 spends the fault on the first bundle request: that one gets a 503, and the requests
  // made after the retry are served normally.
  ASSERT_TRUE(lumora::platform::ParseFaultRule("/bundles/*:status=503,times=1", once, error))
      << error;
  server.SetFaults({once});
  auto run = RunScript(NewDataDir(),
                       "wait-visible RetryButton 20\n"
                       "tap RetryButton\n"
                       "wait-state APP_LANDING_STATE 20\n",
                       {"--content", server.baseUrl()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // One request that failed and at least one after the retry. It is a lower bound because a start
  // may fetch several bundles.
  EXPECT_GE(server.RequestCount("/bundles/*"), 2u);
}

TEST(LumoraFlowTest, DeploymentSettingsReplaceTheAuthoredValues) {
  const std::string settings =
      WriteTempFile("settings.json", R"({"page_hostname": "culture.example.org/lumora"})");
  // The host name from the settings file must turn up in the arguments of the page tracking call.
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "expect-call OnTrackingPage culture.example.org/lumora\n",
                       {"--settings", settings});
  EXPECT_EQ(run.exitCode, 0) << run.err;

  // The remote data location: the deployment's unless --content names one.
  const std::string nowhere =
      WriteTempFile("settings.json", R"({"remote_data_location": "/nonexistent/lumora-remote"})");
  // The location does not exist, so the download fails and the retry button appears. That button
  // is the proof that the setting was used.
  auto offline = RunScript(NewDataDir(), "wait-visible RetryButton 20\n", {"--settings", nowhere});
  EXPECT_EQ(offline.exitCode, 0) << offline.err;
  // The same broken setting with --content added: reaching the landing page shows that the command
  // line wins over the settings file.
  auto overridden =
      RunScript(NewDataDir(), "wait-state APP_LANDING_STATE\n",
                {"--settings", nowhere, "--content",
                 (std::filesystem::path(LUMORA_BUILT_CONTENT_DIR) / "remote").string()});
  EXPECT_EQ(overridden.exitCode, 0) << overridden.err;
}

TEST(LumoraFlowTest, TheLandingPagePlaysTheBackgroundMusic) {
  // The object name is quoted because it contains a space, which would otherwise split it into two
  // arguments.
  auto run = RunScript(NewDataDir(),
                       "wait-state APP_LANDING_STATE\n"
                       "wait-sound music-loop.ogg 5\n"
                       "wait-object \"AudioSource SFX\"\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("[error]")));
}

TEST(LumoraFlowTest, TenTapsOnTheHiddenTesterTargetUnlockEverything) {
  std::string script = "wait-state APP_LANDING_STATE\nwait-visible EnterButton\n";
  for (int i = 0; i < 9; ++i) script += "tap TesterTapTarget\n";
  // A few frames for the ninth tap to take effect, so that a premature unlock would be in the log
  // before the run ends.
  script += "frames 5\n";
  auto nine = RunScript(NewDataDir(), script);
  ASSERT_EQ(nine.exitCode, 0) << nine.err;
  EXPECT_THAT(nine.err, Not(HasSubstr("ATHLETE UNLOCK")));

  // Appended to the same script, so the second run repeats all nine taps and the pause in a new
  // data directory before the tenth. The count must therefore survive a 5-frame gap.
  script += "tap TesterTapTarget\nwait-log \"ATHLETE UNLOCK\"\n";
  auto ten = RunScript(NewDataDir(), script);
  ASSERT_EQ(ten.exitCode, 0) << ten.err;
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
  // Fatal, since the size checks below dereference the image.
  ASSERT_TRUE(png.image) << png.error;
  EXPECT_EQ(png.image->width(), 1080);
  EXPECT_EQ(png.image->height(), 1920);

  // A screenshot step without a folder to write to fails the run with exit code 1 instead of being
  // skipped.
  auto without = RunScript(NewDataDir(), "wait-state APP_LANDING_STATE\nscreenshot landing\n");
  EXPECT_EQ(without.exitCode, 1);
  EXPECT_THAT(without.err, HasSubstr("screenshots need --screenshots DIR"));
}

}  // namespace
}  // namespace lumora::testing

// The experience download flow as a person goes through it: from the landing page into the
// carousel, download Nigeria, start it; served by our dev server and by Debian's nginx.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "nginx_server.h"
#include "platform/devserver/dev_server.h"
#include "run_lumora.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRemote = fs::path(LUMORA_BUILT_CONTENT_DIR) / "remote";

const std::string kToCarousel = std::string("wait-state APP_LANDING_STATE 20\n") +
                                kThroughTheOnboarding +
                                "permission camera allow\n"
                                "permission microphone allow\n"
                                "wait-state APP_CAROUSEL_STATE\n"
                                "wait-text ExperienceTitle Nigeria\n"
                                "wait-visible DownloadButton\n";

// Opened on Nigeria by the host's content id, the carousel comes up on its card. The onboarding
// never asked for the camera and microphone, so the carousel offers them first.
const std::string kDeepLinked = "wait-state APP_CAROUSEL_STATE 20\n" +
                                std::string(kAllowFromTheCarousel) +
                                "wait-text ExperienceTitle Nigeria\n"
                                "wait-visible DownloadButton\n";

// Download with the bar running up to 100 %, then start: the experience scene comes in while
// the transition screen still covers the screen, and is there once it has gone.
constexpr const char* kDownloadAndStart =
    "tap DownloadButton\n"
    "wait-visible DownloadProgressContent\n"
    "wait-text DownloadProgressLabel 100%\n"
    "wait-visible StartButton 20\n"
    "tap StartButton\n"
    "wait-state APP_EXPERIENCE_STATE\n"
    "wait-object NigeriaExperience 20\n"
    "wait-visible TransitionScreenCover\n"
    "wait-visible BackButton\n"
    "wait 1.5\n"
    "tap BackButton\n"
    "wait-state APP_CAROUSEL_STATE\n"
    "wait-visible StartButton\n";

ProcessResult Session(const std::string& content, const std::string& script,
                      const std::vector<std::string>& more = {}) {
  const std::string data = WriteTempFile("unused", "") + ".data";
  std::vector<std::string> args = {
      "--headless", "--language", "en",
      "--data-dir", data,         "--content",
      content,      "--script",   WriteTempFile("session.txt", script)};
  args.insert(args.end(), more.begin(), more.end());
  return RunLumora(args);
}

const std::vector<std::string> kOnNigeria = {"--content-id", "NigeriaData"};

std::string BundleFileOf(const fs::path& remote, const std::string& id) {
  std::ifstream in(remote / "catalog.json");
  const auto catalog = nlohmann::json::parse(in);
  for (const auto& bundle : catalog.at("bundles")) {
    if (bundle.at("id") == id) return bundle.at("url").get<std::string>();
  }
  return {};
}

TEST(ExperienceDownloadTest, DownloadAndStartNigeriaFromTheDevServer) {
  platform::DevServer server({kRemote, "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  auto run = Session(server.baseUrl(), std::string(kDeepLinked) + kDownloadAndStart, kOnNigeria);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::HasSubstr("Download Lens NigeriaData"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("Start Lens NigeriaData"));
}

// The landing page comes from the server under the cover with its globe, so the first moment
// the Enter button can be touched it acts: the cover does not come back for the globe.
TEST(ExperienceDownloadTest, AnEnterTapAsSoonAsTheLandingPageCanBeTouchedMovesOn) {
  platform::DevServer server({kRemote, "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  auto run = Session(server.baseUrl(),
                     "wait-state APP_LANDING_STATE 20\n"
                     "tap EnterButton\n"
                     "wait-state APP_OBNOARDING_STATE\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(ExperienceDownloadTest, OfflineTheDownloadFailsWithTheOfflinePanelAndATryAgain) {
  // The experience's bundle cannot be fetched and the device reports no connection.
  const fs::path work = WriteTempFile("unused", "") + ".offline", site = work / "site";
  fs::create_directories(work);
  fs::copy(kRemote, site, fs::copy_options::recursive);
  const std::string bundle = BundleFileOf(site, "experience-nigeria");
  ASSERT_FALSE(bundle.empty());
  fs::remove(site / bundle);
  platform::DevServer server({site, "127.0.0.1", 0, {}});
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  auto run = Session(server.baseUrl(),
                     std::string(kDeepLinked) +
                         "network offline\n"
                         "tap DownloadButton\n"
                         "wait-log \"Failed to load scene \"\n"
                         "wait-visible OfflineView\n"
                         "wait-visible DownloadErrorPanel\n"
                         "wait-visible TryAgainButton\n"
                         "tap OfflineCloseButton\n"
                         "wait 0.5\n"
                         "tap TryAgainButton\n",
                     kOnNigeria);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

// The built content folder is read through file URLs: offline they fail like a server's would,
// and back online the same card downloads.
TEST(ExperienceDownloadTest, OfflineTheLocalContentFolderIsOutOfReachUntilTheNetworkIsBack) {
  const std::string data = WriteTempFile("unused", "") + ".data";
  auto run = RunLumora({"--headless", "--language", "en", "--data-dir", data, "--content-id",
                        "NigeriaData", "--script",
                        WriteTempFile("session.txt", std::string(kDeepLinked) +
                                                         "network offline\n"
                                                         "tap DownloadButton\n"
                                                         "wait-log \"the network is offline\"\n"
                                                         "wait-visible OfflineView\n"
                                                         "wait-visible TryAgainButton\n"
                                                         "tap OfflineCloseButton\n"
                                                         "wait 0.5\n"
                                                         "network online\n"
                                                         "tap TryAgainButton\n"
                                                         "wait-visible StartButton 20\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::HasSubstr("Lens Downloaded"));
}

TEST(ExperienceDownloadTest, ADragMovesOnOneCardAndAFlickCoastsOnToALockedOne) {
  const std::string data = WriteTempFile("unused", "") + ".data";
  auto run = RunLumora(
      {"--headless", "--language", "en", "--data-dir", data, "--script",
       WriteTempFile("session.txt", std::string(kToCarousel) +
                                        "drag CarouselInput -200 0\n"
                                        "wait-text ExperienceTitle \"South Korea\"\n"
                                        "wait-visible DownloadButton\n"
                                        "flick CarouselInput -300 0\n"
                                        "wait-visible ExperienceLocked\n"
                                        "expect-text ExperienceLocked \"Unlocks in\"\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(ExperienceDownloadTest, DownloadAndStartNigeriaFromNginx) {
  std::string error;
  auto nginx = NginxServer::Start(kRemote, error);
  if (!nginx) GTEST_SKIP() << "nginx cannot start here: " << error;
  auto run = Session(nginx->baseUrl(), std::string(kToCarousel) + kDownloadAndStart);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(nginx->RequestLines(),
              ::testing::HasSubstr("GET /" + BundleFileOf(kRemote, "experience-nigeria")));
}

}  // namespace
}  // namespace lumora::testing

// The module against Debian's nginx: the catalog and bundles as a stock static web server or
// CDN serves them in production, with no help from our dev server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "nginx_server.h"
#include "run_lumora.h"
#include "tools/lumora-content/build.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string BundleUrl(const fs::path& remote, const std::string& id) {
  std::ifstream in(remote / "catalog.json");
  const auto catalog = nlohmann::json::parse(in);
  for (const auto& bundle : catalog.at("bundles")) {
    if (bundle.at("id") == id) return bundle.at("url").get<std::string>();
  }
  return {};
}

// GET lines of bundle files in an access log excerpt.
std::vector<std::string> BundleRequests(const std::string& lines) {
  std::vector<std::string> found;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("GET /bundles/", 0) == 0) found.push_back(line.substr(4, line.find(' ', 4) - 4));
  }
  return found;
}

void Replace(const fs::path& site, const fs::path& remote) {
  fs::remove_all(site);
  fs::copy(remote, site, fs::copy_options::recursive);
}

TEST(StaticServerTest, TheModuleDownloadsFromNginxAndFetchesOnlyTheBundleThatChanged) {
  const fs::path work = WriteTempFile("unused", "") + ".static";
  const fs::path src = work / "content", site = work / "site";
  fs::create_directories(work);
  fs::copy(fs::path(LUMORA_SOURCE_DIR) / "content", src, fs::copy_options::recursive);
  auto problems = content_tool::Build(src, work / "first");
  ASSERT_TRUE(problems.empty()) << problems.front();
  Replace(site, work / "first" / "remote");

  std::string error;
  auto nginx = NginxServer::Start(site, error);
  if (!nginx) GTEST_SKIP() << "nginx cannot start here: " << error;

  const std::string data = (work / "data").string();
  const auto run = [&](const std::string& script) {
    return RunLumora({"--headless", "--language", "en", "--data-dir", data, "--content",
                      nginx->baseUrl(), "--script", WriteTempFile("session.txt", script)});
  };
  auto first = run("wait-state APP_LANDING_STATE 20\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string firstLog = nginx->RequestLines();
  EXPECT_THAT(firstLog, HasSubstr("GET /catalog.json"));
  const std::string oldLanding = BundleUrl(site, "landing");
  EXPECT_THAT(BundleRequests(firstLog), ::testing::Contains("/" + oldLanding));

  // The content team changes the landing scene and publishes a new build.
  const fs::path landing = src / "catalog" / "landing" / "Landing.scene.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(landing));
  scene.at("objects").push_back({{"id", 99999}, {"name", "PublishedLater"}});
  std::ofstream(landing) << scene.dump(1);
  problems = content_tool::Build(src, work / "second");
  ASSERT_TRUE(problems.empty()) << problems.front();
  Replace(site, work / "second" / "remote");
  const std::string newLanding = BundleUrl(site, "landing");
  ASSERT_NE(newLanding, oldLanding);

  auto second = run("wait-state APP_LANDING_STATE 20\nwait-object PublishedLater 5\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Only the changed bundle crosses the network again; the others come from the cache.
  const auto secondRequests = BundleRequests(nginx->RequestLines().substr(firstLog.size()));
  EXPECT_THAT(secondRequests, ::testing::ElementsAre("/" + newLanding));
}

}  // namespace
}  // namespace lumora::testing

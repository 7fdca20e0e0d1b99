// Real runs of the module on the built content: start-up through the host's start message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace lumora::testing

/*
 * Reads the versions, content list and translations in content/ with the app's own parsers, once
 * for the remote folder and once for the packaged one. A broken or incomplete authored file
 * therefore fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json/json_fields.h"
#include "engine/json/json_node.h"
#include "src/data/content_list.h"
#include "src/data/data_versions.h"

namespace lumora {
namespace {

// This file sits in tests/src/data/; the authored files live in content/.
std::string ReadContent(const std::string& folder, const std::string& name) {
  // The four steps up lead through tests/src/data, tests/src and tests to the folder that holds
  // content/.
  const auto root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
      "content";
  // A file that cannot be opened produces empty text, not an error at this point.
  std::ifstream in(root / folder / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AuthoredDataFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(AuthoredDataFiles, ReadWithTheAppsOwnReaders) {
  std::string error;
  DataVersions versions;
  ASSERT_TRUE(engine::FromJsonOverwrite(ReadContent(GetParam(), "versions.json"), versions, error))
      << error;
  EXPECT_GE(versions.copyVersion, 1);
  EXPECT_GE(versions.contentVersion, 1);

  ContentList content;
  ASSERT_TRUE(ReadContentList(ReadContent(GetParam(), "content.json"), content, error)) << error;
  EXPECT_EQ(content.experiences.data.size(), 8u);

  const engine::JsonDocument copy =
      engine::JsonDocument::Parse(ReadContent(GetParam(), "copy.json"));
  ASSERT_TRUE(copy.ok()) << copy.error();
  const engine::JsonNode data = copy.root()["data"];
  ASSERT_TRUE(data.IsObject());
  // Each key present needs non-empty text in all seven languages. A key that is absent altogether
  // escapes this loop, which is why some are named below.
  for (const std::string& key : data.Keys()) {
    for (const char* language : {"en", "ja", "fr", "es", "ko", "zh", "hi"}) {
      EXPECT_FALSE(data[key][language].AsString().empty()) << key << " " << language;
    }
  }
  for (const char* key : {"39_size_unit_MB", "40_size_unit_KB", "41_size_unit_byte",
                          "106_CHALLENGE_GREECE_TIP_02", "107_CHALLENGE_GREECE_TIP_03A",
                          "75_CHALLENGE_SOUTH_KOREA_UNLOCK", "104_REWARD_USA_TIP_02"}) {
    EXPECT_TRUE(data[key].IsObject()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(RemoteAndPackaged, AuthoredDataFiles,
                         ::testing::Values("remote", "packaged"));

}  // namespace
}  // namespace lumora

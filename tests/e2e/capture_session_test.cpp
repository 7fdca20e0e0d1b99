// The authored capture lens driven as a person would: a tap takes a photo with its preview, the
// top bar's save button copies it into the album, and a hold records a video that is shared.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

std::vector<std::string> FilesIn(const std::filesystem::path& folder, const std::string& ext) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       it != std::filesystem::directory_iterator(); ++it) {
    if (it->path().extension() == ext) names.push_back(it->path().filename().string());
  }
  return names;
}

TEST(CaptureSessionTest, TapSavesAPhotoAndHoldRecordsAVideo) {
  const std::string data = NewDataDir();
  const std::string pictures = data + "/pictures";
  const auto result = RunSession(data, R"(wait-state APP_LANDING_STATE
load-scene Scenes/CaptureLens
wait-object RecordButton
wait 1
tap RecordButton
wait-object SaveButton
wait 1
tap SaveButton
wait-log lumora_photo_
tap BackButton
wait 1.5
hold RecordButton
wait 2
release
wait-object SaveButton
tap ShareButton
wait 0.5
expect-log shared
)",
                                 {"--language", "en", "--pictures-dir", pictures});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FilesIn(data, ".png").size(), 1u);
  const auto saved = FilesIn(pictures + "/lumora", ".png");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].rfind("lumora_photo_", 0), 0u) << saved[0];
  EXPECT_EQ(FilesIn(data + "/recordings", ".mp4").size(), 1u);
}

}  // namespace
}  // namespace lumora::testing

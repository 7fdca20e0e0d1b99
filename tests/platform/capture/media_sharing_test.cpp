/*
 * Checks how captured videos and photos reach the user's disk: copying into an album folder,
 * recording shares, writing PNG files and choosing the pictures folder. The calls under test
 * return an empty string on success and a message on failure. Failure tests look at the folder as
 * well as the message, because a failed save must leave neither a partial file nor a damaged
 * earlier one. Each test works in its own temporary folder, and a lowered file size limit plays
 * the part of a full disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "../temp_dir.h"
#include "platform/capture/desktop_media_sharing.h"
#include "platform/capture/png_photo_writer.h"
#include "platform/image/png_codec.h"
#include "small_disk.h"

namespace lumora::platform {
namespace {

using lumora::testing::TempDir;

// A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files under `folder` (an album folder made on the way is no half-written file).
std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a folder that does not exist yields the end iterator at once, and so an
  // empty list instead of an exception.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file())
      names.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  // Directory order is unspecified, so sort before comparing.
  std::sort(names.begin(), names.end());
  return names;
}

// Holds a 64 KiB source file and a sharing object that saves under `pictures`, a folder not
// created here. The order of the members matters: `pictures` is built from `dir`, and `sharing`
// from `pictures`.
class MediaSharingTest : public ::testing::Test {
 protected:
  MediaSharingTest() {
    source = dir.path() / "capture.mp4";
    std::ofstream(source, std::ios::binary) << std::string(64 * 1024, 'v');
  }
  TempDir dir;
  std::filesystem::path source;
  std::filesystem::path pictures = dir.path() / "Pictures";
  DesktopMediaSharing sharing{pictures};
};

TEST_F(MediaSharingTest, SavingCopiesTheFileIntoTheAlbumFolder) {
  EXPECT_EQ(sharing.SaveToGallery(source.string(), "lumora", "lumora_video_1_.mp4"), "");
  EXPECT_EQ(Read(pictures / "lumora" / "lumora_video_1_.mp4"), Read(source));
  // Listing the whole tree also shows that no temporary file stayed behind.
  EXPECT_EQ(Listing(pictures), (std::vector<std::string>{"lumora/lumora_video_1_.mp4"}));
}

TEST_F(MediaSharingTest, FailedSavesSayWhyAndLeaveNothingHalfWritten) {
  struct Case {
    const char* name;
    std::string source, album, file;
    // An empty `source` in a case means the fixture's file, so that only the album, the name or
    // the disk is at fault.
    bool smallDisk;
  } cases[] = {
      {"missing source", (dir.path() / "gone.png").string(), "lumora", "a.png", false},
      {"path as a name", "", "..", "a.png", false},
      {"path in the file name", "", "lumora", "../../escape.png", false},
      {"album is a file", "", "blocked", "a.png", false},
      {"full disk", "", "lumora", "a.mp4", true},
  };
  std::filesystem::create_directories(pictures);
  // A plain file now occupies the name, so the album folder "blocked" cannot be created.
  std::ofstream(pictures / "blocked") << "not a folder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = c.source.empty() ? source.string() : c.source;
    std::string error;
    {
      std::unique_ptr<testing::SmallDisk> disk;
      // The copy needs 65536 bytes and the limit is 4096, so writing fails after it has begun. The
      // limit is lifted at the end of the block, before the results are examined.
      if (c.smallDisk) disk = std::make_unique<testing::SmallDisk>(4096);
      error = sharing.SaveToGallery(from, c.album, c.file);
    }
    EXPECT_NE(error, "");
    EXPECT_EQ(Listing(pictures), (std::vector<std::string>{"blocked"})) << error;
    // A failed save may leave the empty album folder; removing it lets the next case start from
    // the same state.
    std::filesystem::remove_all(pictures / "lumora");
  }
}

TEST_F(MediaSharingTest, SharesAreRecordedWhenTheFileExists) {
  const engine::ShareRequest request{"s", "t", "title", source.string()};
  EXPECT_EQ(sharing.Share(request), "");
  // This request is refused, and the list below must hold only the first one.
  EXPECT_NE(sharing.Share({"s", "t", "title", (dir.path() / "gone.mp4").string()}), "");
  EXPECT_EQ(sharing.shares(), (std::vector<engine::ShareRequest>{request}));
}

TEST(PhotoWriterTest, APhotoComesBackPixelForPixel) {
  TempDir dir;
  engine::Bitmap image(7, 5, {10, 20, 30, 255});
  // One odd pixel in the last corner of an image that is not square reveals swapped axes, swapped
  // color channels or a lost final row.
  image.At(6, 4) = {255, 0, 128, 255};
  PngPhotoWriter writer;
  // The parent folder does not exist yet, so the writer has to create it.
  const auto path = dir.path() / "new folder" / "lumora_1_.png";
  ASSERT_EQ(writer.WritePng(path.string(), image), "");
  auto back = ReadPngFile(path);
  ASSERT_TRUE(back.image) << back.error;
  EXPECT_EQ(*back.image, image);
}

TEST(PhotoWriterTest, AFullDiskKeepsTheEarlierFileAndLeavesNoPartial) {
  TempDir dir;
  PngPhotoWriter writer;
  const auto path = dir.path() / "lumora_1_.png";
  const engine::Bitmap small(2, 2, {1, 2, 3, 255});
  ASSERT_EQ(writer.WritePng(path.string(), small), "");
  // The pattern must stay above 8192 bytes after PNG compression, or the write would fit the small
  // disk and succeed. A flat image would not do.
  engine::Bitmap noisy(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      noisy.At(x, y) = {static_cast<std::uint8_t>(x * 7 + y * 13), static_cast<std::uint8_t>(x ^ y),
                        static_cast<std::uint8_t>(x * y), 255};
    }
  }
  std::string error;
  {
    testing::SmallDisk disk(8192);
    error = writer.WritePng(path.string(), noisy);
  }
  EXPECT_NE(error, "");
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"lumora_1_.png"}));
  // The failed write was aimed at the same path, so the old picture surviving shows that the file
  // is not overwritten in place.
  EXPECT_EQ(*ReadPngFile(path).image, small);
}

TEST(UserPicturesFolderTest, TheEnvironmentThenTheUserDirsFileThenHome) {
  TempDir dir;
  const char* keys[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
  // The environment belongs to the whole process. An unset variable is kept as nullopt, distinct
  // from one set to an empty string, so that it can be unset again at the end. The checks in
  // between use EXPECT, which does not return early and skip the restoring.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* k : keys) {
    const char* v = std::getenv(k);
    saved.emplace_back(k, v ? std::optional<std::string>(v) : std::nullopt);
  }
  setenv("HOME", dir.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(UserPicturesFolder(), dir.path() / "Pictures");
  std::filesystem::create_directories(dir.path() / "config");
  std::ofstream(dir.path() / "config" / "user-dirs.dirs")
      << "# written by a desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // The quoted value is unwrapped and its $HOME replaced by the folder set above.
  EXPECT_EQ(UserPicturesFolder(), std::filesystem::path(dir.path().string() + "/Bilder"));
  // The config file still names Bilder, so this shows that the variable wins over it.
  setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
  EXPECT_EQ(UserPicturesFolder(), std::filesystem::path("/srv/pictures"));
  for (const auto& [k, v] : saved) {
    if (v) {
      setenv(k.c_str(), v->c_str(), 1);
    } else {
      unsetenv(k.c_str());
    }
  }
}

}  // namespace
}  // namespace lumora::platform

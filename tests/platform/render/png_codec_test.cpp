/*
 * Tests PNG encoding and decoding at three levels: byte vectors in memory, files on disk, and the
 * decoder interface the engine uses. Generated gradients supply pixels whose values are known, so
 * a round trip can be compared exactly. The failure cases expect no picture and an error text that
 * says what went wrong, and for files also which file it was.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/image/png_bitmap_decoder.h"
#include "platform/image/png_codec.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Rgba8;

// Red follows x, green follows y, blue is constant and alpha falls with x, so swapped axes or
// channels change the picture. For w = 37 the last column has red 36 * 255 / 37 = 248 and alpha
// 219. Alpha below 255 also exposes a codec that premultiplies colours and loses precision. Green
// wraps from row 29 on (261 becomes 5), which does no harm to an equality check.
Bitmap Gradient(int w, int h) {
  Bitmap image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.At(x, y) = {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 9),
                        static_cast<std::uint8_t>(200), static_cast<std::uint8_t>(255 - x)};
    }
  }
  return image;
}

// Gives each test its own directory under the system's temporary one, named after the random seed
// and the running test. SetUp empties it first, so files left by an aborted run cannot make a
// later read succeed.
class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lumora-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST(PngCodec, RoundTripsEveryChannelExactly) {
  const Bitmap image = Gradient(37, 11);
  const std::vector<std::uint8_t> png = EncodePng(image);
  ASSERT_FALSE(png.empty());
  const PngResult decoded = DecodePng(png);
  ASSERT_TRUE(decoded.image) << decoded.error;
  EXPECT_EQ(*decoded.image, image);
}

TEST(PngCodec, ExpandsGreyPngsToRgba) {
  // A 2x1 grey PNG written through libpng directly.
  const std::uint8_t grey[2] = {0, 200};
  png_image spec;
  // libpng's simplified API requires the opaque pointer in this struct to be null before first
  // use; zeroing also clears the flags and any warning state.
  std::memset(&spec, 0, sizeof spec);
  spec.version = PNG_IMAGE_VERSION;
  spec.width = 2;
  spec.height = 1;
  spec.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // A macro that takes the struct and the size variable by name, hence no & here. It performs the
  // encoding without storing it and leaves the needed byte count in `size`.
  ASSERT_TRUE(png_image_write_get_memory_size(spec, size, 0, grey, 0, nullptr));
  std::vector<std::uint8_t> bytes(size);
  ASSERT_TRUE(png_image_write_to_memory(&spec, bytes.data(), &size, 0, grey, 0, nullptr));
  // On input `size` was the capacity of the buffer, on return it is the number of bytes written,
  // so the vector is cut to that.
  bytes.resize(size);
  const PngResult decoded = DecodePng(bytes);
  ASSERT_TRUE(decoded.image) << decoded.error;
  EXPECT_EQ(decoded.image->At(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(decoded.image->At(1, 0), (Rgba8{200, 200, 200, 255}));
}

TEST(PngCodec, RejectsBrokenDataWithAReason) {
  const std::vector<std::uint8_t> valid = EncodePng(Gradient(16, 16));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> corruptPixels = valid;
  // Flips bits from byte 60 up to the closing IEND chunk, which takes the last 12 bytes. The
  // signature and the header stay intact, so the decoder accepts the start and has to notice the
  // damage later on.
  for (std::size_t i = 60; i < corruptPixels.size() - 12; ++i) corruptPixels[i] ^= 0x5A;
  const Case cases[] = {
      {"empty", {}},
      {"not a PNG", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"header only", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 33)},
      {"truncated", std::vector<std::uint8_t>(valid.begin(), valid.begin() + valid.size() / 2)},
      {"corrupt pixel data", corruptPixels},
  };
  for (const Case& c : cases) {
    const PngResult result = DecodePng(c.bytes);
    EXPECT_FALSE(result.image) << c.what;
    EXPECT_FALSE(result.error.empty()) << c.what;
  }
}

TEST(PngCodec, RefusesPicturesLargerThanTheLimit) {
  // One pixel over the limit in width and a single row high, which keeps the picture small. The
  // text is checked because a failed encoding would hand DecodePng empty input, and that is
  // refused for another reason.
  const PngResult result = DecodePng(EncodePng(Bitmap(kMaxPngSide + 1, 1)));
  ASSERT_FALSE(result.image);
  EXPECT_NE(result.error.find("out of range"), std::string::npos) << result.error;
}

TEST(PngCodec, EncodingAnEmptyImageFails) {
  std::string error;
  EXPECT_TRUE(EncodePng(Bitmap{}, &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(PngFileTest, WritesAndReadsFiles) {
  const Bitmap image = Gradient(5, 3);
  const std::filesystem::path path = dir_ / "shot.png";
  ASSERT_EQ(WritePngFile(path, image), "");
  // No temporary file may be left beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "shot.png.part"));
  const PngResult read = ReadPngFile(path);
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(*read.image, image);
}

TEST_F(PngFileTest, AFailedWriteKeepsTheEarlierFile) {
  const std::filesystem::path path = dir_ / "keep.png";
  ASSERT_EQ(WritePngFile(path, Gradient(4, 4)), "");
  // An empty bitmap cannot be encoded, which makes this second write fail; the file from the first
  // must survive it unchanged.
  EXPECT_NE(WritePngFile(path, Bitmap{}), "");
  const PngResult read = ReadPngFile(path);
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(*read.image, Gradient(4, 4));
}

TEST_F(PngFileTest, ReportsMissingAndUnwritablePaths) {
  const PngResult missing = ReadPngFile(dir_ / "missing.png");
  EXPECT_FALSE(missing.image);
  EXPECT_NE(missing.error.find("missing.png"), std::string::npos) << missing.error;
  // The parent directories do not exist, and the writer is expected to report that, not create
  // them.
  EXPECT_NE(WritePngFile(dir_ / "no" / "such" / "dir.png", Gradient(2, 2)), "");

  const std::filesystem::path broken = dir_ / "broken.png";
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before it is read.
  std::ofstream(broken) << "not a png";
  const PngResult garbage = ReadPngFile(broken);
  EXPECT_FALSE(garbage.image);
  EXPECT_NE(garbage.error.find("broken.png"), std::string::npos) << garbage.error;
}

TEST(PngBitmapDecoder, DecodesForTheEngineAndNamesTheFileOnError) {
  PngBitmapDecoder decoder;
  const std::vector<std::uint8_t> png = EncodePng(Gradient(3, 2));
  const engine::BitmapDecodeResult good =
      decoder.Decode(std::as_bytes(std::span(png)), "art/pin.png");
  ASSERT_TRUE(good) << good.error;
  EXPECT_EQ(*good.bitmap, Gradient(3, 2));
  const std::byte junk[] = {std::byte{1}, std::byte{2}, std::byte{3}};
  const engine::BitmapDecodeResult bad = decoder.Decode(junk, "art/broken.png");
  EXPECT_FALSE(bad);
  // rfind with position 0 can match at the start alone, so this checks that the message begins
  // with the file name.
  EXPECT_EQ(bad.error.rfind("art/broken.png: ", 0), 0u) << bad.error;
}

}  // namespace
}  // namespace lumora::platform

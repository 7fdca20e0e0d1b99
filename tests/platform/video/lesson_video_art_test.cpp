// The committed lesson videos as the lesson shows them: its shade and slide cards lie over the
// lower part of the picture, so whatever the video draws there shows through around the cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/video/ffmpeg_video_decoding.h"

namespace lumora::platform {
namespace {

int Luma(engine::Rgba8 c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// The sharpest step in brightness between neighbouring pixels of a row in [y0, y1) (fractions
// of the height from the top): a few levels across a gradient and its compression, far more at the
// edge of a letter.
int SharpestStep(const engine::Bitmap& image, double y0, double y1) {
  int sharpest = 0;
  for (int y = static_cast<int>(y0 * image.height()); y < static_cast<int>(y1 * image.height());
       ++y) {
    for (int x = 1; x < image.width(); ++x)
      sharpest = std::max(sharpest, std::abs(Luma(image.At(x, y)) - Luma(image.At(x - 1, y))));
  }
  return sharpest;
}

TEST(LessonVideoArt, TheLowerPartUnderTheSlidesIsPlain) {
  const std::filesystem::path videos =
      std::filesystem::path(__FILE__).parent_path() / "../../../content/remote/videos";
  FfmpegVideoDecoding decoding;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(videos)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("-intro.mp4")) continue;
    ++seen;
    std::string error;
    auto stream = decoding.Open(entry.path(), error);
    ASSERT_TRUE(stream) << name << ": " << error;
    auto first = stream->NextFrame();
    ASSERT_TRUE(first) << name << ": " << stream->error();
    // The title above is drawn: the measure does see letters.
    EXPECT_GT(SharpestStep(first->image, 0.40, 0.50), 60) << name;
    // Below the lower accent band (at 70% of the height on the first picture) only the
    // background's gradient.
    EXPECT_LT(SharpestStep(first->image, 0.72, 1.0), 40) << name;
  }
  EXPECT_GT(seen, 0) << "no lesson videos in " << videos;
}

}  // namespace
}  // namespace lumora::platform

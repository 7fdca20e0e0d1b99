#include "platform/video/rgba_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumora::platform::video {
namespace {

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 256;

// A mid-grey YUV 4:2:0 picture, as the H.264 decoder hands them over.
FramePtr GreyPicture(int width, int height) {
  FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? height : (height + 1) / 2;
    std::fill_n(frame->data[plane], static_cast<std::size_t>(frame->linesize[plane]) * rows,
                std::uint8_t{128});
  }
  return frame;
}

// Widths that are not a multiple of the scaler's vector block (1080: the recorded portrait
// video) made it write past the last row of a tightly packed picture.
TEST(RgbaConverterTest, WritesExactlyThePictureAndNothingAfterIt) {
  struct Size {
    int width, height;
  };
  for (const Size size :
       {Size{1080, 4}, Size{720, 4}, Size{1078, 3}, Size{100, 2}, Size{34, 6}, Size{2, 2}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    FramePtr picture = GreyPicture(size.width, size.height);
    const std::size_t bytes = static_cast<std::size_t>(size.width) * size.height * 4;
    std::vector<std::uint8_t> buffer(bytes + kGuardBytes, kGuard);
    RgbaConverter converter;
    ASSERT_TRUE(converter.Convert(*picture, {buffer.data(), bytes}));
    EXPECT_TRUE(std::all_of(buffer.begin() + bytes, buffer.end(), [](std::uint8_t b) {
      return b == kGuard;
    })) << "written past the picture's end";
    for (std::size_t i = 0; i < bytes; i += 4) {
      ASSERT_NEAR(buffer[i], 128, 8) << "pixel " << i / 4;
      ASSERT_EQ(buffer[i + 3], 255) << "pixel " << i / 4;
    }
  }
}

TEST(RgbaConverterTest, RefusesAnOutputOfTheWrongSizeAndLeavesIt) {
  FramePtr picture = GreyPicture(16, 16);
  std::vector<std::uint8_t> buffer(16 * 16 * 4 - 1, kGuard);
  RgbaConverter converter;
  EXPECT_FALSE(converter.Convert(*picture, buffer));
  EXPECT_TRUE(
      std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == kGuard; }));
}

}  // namespace
}  // namespace lumora::platform::video

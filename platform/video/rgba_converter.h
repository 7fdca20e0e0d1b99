#pragma once

#include <cstdint>
#include <span>

#include "platform/video/ffmpeg_handles.h"

namespace lumora::platform::video {

// Turns decoded pictures into tightly packed RGBA rows. The scaler's vector code writes whole
// blocks of pixels, so on a row whose width is not a multiple of its block it writes past the
// row's end (32 bytes past a 1080-wide picture): into the next row, which is harmless, but past
// the end of the last one, which overruns a buffer of exactly width * height * 4 bytes. So the
// scaler draws into a padded picture of its own, and the rows are copied out at their width.
class RgbaConverter {
 public:
  // `out` holds frame.width * frame.height * 4 bytes. False when the picture's format cannot be
  // converted or `out` has the wrong size; `out` is then left as it was.
  bool Convert(const AVFrame& frame, std::span<std::uint8_t> out);

 private:
  bool PrepareScratch(int width, int height);

  ScalerPtr scaler_;
  FramePtr scratch_;
};

}  // namespace lumora::platform::video

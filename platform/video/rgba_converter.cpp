/*
 * Converts a decoded picture to RGBA in an aligned scratch frame, then copies its rows into the
 * caller's buffer. The scaler and the scratch frame are kept between calls and replaced when the
 * picture's size or, for the scaler, its format changes.
 */
#include "platform/video/rgba_converter.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace lumora::platform::video {
namespace {

// Row alignment of the scratch picture: wider than any block the scaler writes at once.
constexpr int kScratchAlign = 64;

}  // namespace

// A failure leaves `scratch_` null, so the next call tries again.
bool RgbaConverter::PrepareScratch(int width, int height) {
  if (scratch_ && scratch_->width == width && scratch_->height == height) return true;
  scratch_.reset(av_frame_alloc());
  if (!scratch_) return false;
  scratch_->format = AV_PIX_FMT_RGBA;
  scratch_->width = width;
  scratch_->height = height;
  if (av_frame_get_buffer(scratch_.get(), kScratchAlign) < 0) {
    scratch_.reset();
    return false;
  }
  return true;
}

bool RgbaConverter::Convert(const AVFrame& frame, std::span<std::uint8_t> out) {
  const int width = frame.width;
  const int height = frame.height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (width <= 0 || height <= 0 || out.size() != row * static_cast<std::size_t>(height)) {
    return false;
  }
  // The call takes over the old context and either returns it or frees it, hence release() and not
  // get().
  scaler_.reset(sws_getCachedContext(scaler_.release(), width, height,
                                     static_cast<AVPixelFormat>(frame.format), width, height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_ || !PrepareScratch(width, height)) return false;
  if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, height, scratch_->data,
                scratch_->linesize) != height) {
    return false;
  }
  const std::uint8_t* from = scratch_->data[0];
  // Scratch rows may be padded: 1080 pixels take 4320 bytes, but 64-byte alignment can make the
  // stride 4352.
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                from + static_cast<std::ptrdiff_t>(y) * scratch_->linesize[0], row);
  }
  return true;
}

}  // namespace lumora::platform::video

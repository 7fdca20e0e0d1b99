#pragma once

#include <cstdint>
#include <span>

#include "platform/image/png_codec.h"

namespace lumora::platform {

// Baseline and progressive JPEG as 8-bit RGBA (opaque), through stb_image. Pictures wider or
// taller than kMaxPngSide are refused.
PngResult DecodeJpeg(std::span<const std::uint8_t> bytes);

// PNG or JPEG, told by the file's first bytes.
PngResult DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace lumora::platform

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"

namespace lumora::platform {

struct PngResult {
  std::optional<engine::Bitmap> image;
  std::string error;  // set when image is empty
};

// Any PNG libpng reads (palette, grey, 16-bit, interlaced) comes out as 8-bit RGBA.
// Pictures wider or taller than kMaxPngSide are refused before anything is allocated.
inline constexpr int kMaxPngSide = 8192;
PngResult DecodePng(std::span<const std::uint8_t> bytes);
PngResult ReadPngFile(const std::filesystem::path& path);

// Empty on failure, with the reason in *error when given.
std::vector<std::uint8_t> EncodePng(const engine::Bitmap& image, std::string* error = nullptr);
// Writes through a temporary file beside the target, so a failed write leaves any
// earlier file in place. Returns the reason on failure, empty on success.
std::string WritePngFile(const std::filesystem::path& path, const engine::Bitmap& image);

}  // namespace lumora::platform

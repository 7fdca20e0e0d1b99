/*
 * Builds small PNG and WAV files in memory, so that tests know each pixel and sample they should
 * get back.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"
#include "platform/image/png_codec.h"
#include "platform/platform_testing.h"

namespace lumora::platform::testing {

// A real PNG: `width` by `height`, the left half `left`, the rest `right`.
inline std::string PngBytes(int width, int height, engine::Rgba8 left, engine::Rgba8 right) {
  // Starts all right-coloured, then the left is painted over. With an odd width the middle column
  // stays right: for 5, only columns 0 and 1 change.
  engine::Bitmap image(width, height, right);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) image.At(x, y) = left;
  }
  const std::vector<std::uint8_t> png = EncodePng(image);
  return std::string(png.begin(), png.end());
}

// A 16-bit mono PCM WAV file holding `samples`.
inline std::string WavBytes(const std::vector<std::int16_t>& samples, int rate = 8000) {
  std::string b;
  // WAV numbers are little-endian, so the lowest byte goes first.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&](std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
  };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  b += "RIFF";
  // The size leaves out the first 8 bytes of the 44-byte header: six samples give 36 + 12 = 48.
  put32(36 + data);
  b += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<std::uint32_t>(rate));
  // Bytes per second: 8000 frames of 2 bytes make 16000.
  put32(static_cast<std::uint32_t>(rate * 2));
  put16(2);
  put16(16);
  b += "data";
  put32(data);
  for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
  return b;
}

}  // namespace lumora::platform::testing

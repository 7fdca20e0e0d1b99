#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "engine/render/bitmap.h"

namespace lumora::engine {

// Either a picture or the reason there is none.
struct BitmapDecodeResult {
  std::optional<Bitmap> bitmap;
  std::string error;

  explicit operator bool() const { return bitmap.has_value(); }
};

// Turns the bytes of an image file (PNG) into a bitmap for a texture. A platform service:
// the engine and the app only see this interface. Decoding never throws; bad bytes give an
// error that names the file.
class BitmapDecoder {
 public:
  virtual ~BitmapDecoder() = default;
  virtual BitmapDecodeResult Decode(std::span<const std::byte> bytes, const std::string& name) = 0;
};

}  // namespace lumora::engine

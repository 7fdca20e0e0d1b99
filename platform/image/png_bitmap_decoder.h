#pragma once

#include "engine/render/bitmap_decoder.h"

namespace lumora::platform {

// The engine's BitmapDecoder service on libpng.
class PngBitmapDecoder final : public engine::BitmapDecoder {
 public:
  engine::BitmapDecodeResult Decode(std::span<const std::byte> bytes,
                                    const std::string& name) override;
};

}  // namespace lumora::platform

#pragma once

#include "engine/services/photo_writer.h"

namespace lumora::platform {

// Photos through libpng, written beside the target and renamed into place.
class PngPhotoWriter final : public engine::PhotoWriter {
 public:
  std::string WritePng(const std::string& path, const engine::Bitmap& image) override;
};

}  // namespace lumora::platform

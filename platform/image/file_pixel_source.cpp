#include "platform/image/file_pixel_source.h"

#include <memory>
#include <optional>
#include <span>

#include "platform/image/jpeg_codec.h"

namespace lumora::platform {

engine::Texture::PixelSource FilePixelSource(std::vector<std::uint8_t> file) {
  // Shared: the textures of one image (a model's may be several) keep one copy of the bytes.
  return [bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(file))]()
             -> std::optional<engine::Bitmap> { return std::move(DecodeImage(*bytes).image); };
}

}  // namespace lumora::platform

/*
 * Adapts DecodePng to the engine's decoder interface: views the bytes as uint8_t, moves the
 * picture out and puts the image's name before an error.
 */
#include "platform/image/png_bitmap_decoder.h"

#include "platform/image/png_codec.h"

namespace lumora::platform {

engine::BitmapDecodeResult PngBitmapDecoder::Decode(std::span<const std::byte> bytes,
                                                    const std::string& name) {
  PngResult result = DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!result.image) return {std::nullopt, name + ": " + result.error};
  return {std::move(result.image), {}};
}

}  // namespace lumora::platform

/*
 * Decodes JPEG through a private copy of stb_image and picks the decoder for files of either kind.
 * The header is read first, so an oversized picture is refused before its pixels are decoded.
 */
#include "platform/image/jpeg_codec.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb_image itself refuses a larger side; like the other switches, this must precede the include.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace lumora::platform {

PngResult DecodeJpeg(std::span<const std::uint8_t> bytes) {
  PngResult result;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "the JPEG file is too large";
    return result;
  }
  int width = 0, height = 0, channels = 0;
  const int size = static_cast<int>(bytes.size());
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
    result.error = std::string("not a JPEG file it can read (") + stbi_failure_reason() + ")";
    return result;
  }
  if (width > kMaxPngSide || height > kMaxPngSide) {
    result.error =
        "the JPEG picture is larger than " + std::to_string(kMaxPngSide) + " pixels a side";
    return result;
  }
  // The 4 requests RGBA whatever the file holds, while channels receives the file's own count. The
  // buffer belongs to stb_image until stbi_image_free.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) {
    result.error = std::string("the JPEG data is broken (") + stbi_failure_reason() + ")";
    return result;
  }
  engine::Bitmap image(width, height);
  std::memcpy(image.bytes(), pixels, image.byteSize());
  stbi_image_free(pixels);
  result.image = std::move(image);
  return result;
}

PngResult DecodeImage(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  // Anything else, even an empty file, goes to DecodePng, so its error speaks of PNG.
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), kJpeg, 3) == 0) return DecodeJpeg(bytes);
  return DecodePng(bytes);
}

}  // namespace lumora::platform

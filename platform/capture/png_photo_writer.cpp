/*
 * Encodes a picture to PNG in memory first, so a failed encoding returns its reason before the
 * target path is touched; an empty string means the photo was written.
 */
#include "platform/capture/png_photo_writer.h"

#include <string_view>

#include "platform/files/atomic_file.h"
#include "platform/image/png_codec.h"

namespace lumora::platform {

std::string PngPhotoWriter::WritePng(const std::string& path, const engine::Bitmap& image) {
  std::string error;
  const std::vector<std::uint8_t> bytes = EncodePng(image, &error);
  if (bytes.empty()) return error.empty() ? "cannot encode an empty picture" : error;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WriteFileAtomically(path, view, error)) return error;
  return {};
}

}  // namespace lumora::platform

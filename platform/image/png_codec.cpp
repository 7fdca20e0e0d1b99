/*
 * Reads and writes PNG through libpng's simplified png_image interface, in memory, with file
 * versions wrapped around the memory ones. Pixels are 8-bit RGBA in both directions. Failures come
 * back as text, never as a partial picture.
 */
#include "platform/image/png_codec.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lumora::platform {
namespace {

// png_image owns libpng state until png_image_free; this frees it on every path.
struct PngImage {
  png_image image;
  PngImage() {
    // libpng requires a zeroed structure with the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

PngResult Fail(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

PngResult DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Fail("PNG data is empty");
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
    return Fail(std::string("not a readable PNG: ") + png.image.message);
  }
  // Checked after the header and before the Bitmap is allocated, so a huge declared size costs no
  // memory.
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > kMaxPngSide ||
      png.image.height > kMaxPngSide) {
    return Fail("PNG size " + std::to_string(png.image.width) + "x" +
                std::to_string(png.image.height) + " is out of range");
  }
  // Set between begin and finish: begin stores the file's own format here, and finish converts to
  // whatever it finds.
  png.image.format = PNG_FORMAT_RGBA;
  engine::Bitmap out(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  // A stride of 0 means tightly packed rows, so a 2x3 picture fills 2 * 3 * 4 = 24 bytes.
  if (!png_image_finish_read(&png.image, nullptr, out.bytes(), 0, nullptr)) {
    return Fail(std::string("broken PNG: ") + png.image.message);
  }
  return {std::move(out), {}};
}

PngResult ReadPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path.string());
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) return Fail("cannot read " + path.string());
  PngResult result = DecodePng(bytes);
  if (!result.image) result.error = path.string() + ": " + result.error;
  return result;
}

// An empty vector means failure; error may be null when the caller does not need the reason.
std::vector<std::uint8_t> EncodePng(const engine::Bitmap& image, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::vector<std::uint8_t>{};
  };
  if (image.empty()) return fail("cannot encode an empty image");
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width());
  png.image.height = static_cast<png_uint_32>(image.height());
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This pass only measures the size; the next one writes into the buffer allocated from it.
  if (!png_image_write_get_memory_size(png.image, size, 0, image.bytes(), 0, nullptr)) {
    return fail(std::string("PNG encoding failed: ") + png.image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, image.bytes(), 0, nullptr)) {
    return fail(std::string("PNG encoding failed: ") + png.image.message);
  }
  out.resize(size);
  return out;
}

// Returns an empty string on success. The bytes go to a neighbouring file first, so a failed write
// leaves an existing picture at path untouched.
std::string WritePngFile(const std::filesystem::path& path, const engine::Bitmap& image) {
  std::string error;
  const std::vector<std::uint8_t> bytes = EncodePng(image, &error);
  if (bytes.empty()) return error;
  std::filesystem::path temp = path;
  // shot.png becomes shot.png.part in the same directory, which keeps the rename within one file
  // system.
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temp.string();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when flushed, so the stream is tested afterwards.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return "cannot write " + temp.string();
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is built first because remove() overwrites ec.
    std::string message = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return message;
  }
  return {};
}

}  // namespace lumora::platform

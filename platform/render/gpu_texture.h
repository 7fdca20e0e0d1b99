#pragma once

#include <cstdint>

#include "engine/render/bitmap.h"
#include "platform/render/gl_handle.h"

namespace lumora::platform {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  bool mipmaps = false;
};

// An RGBA8 2D texture in GPU memory.
class GpuTexture {
 public:
  GpuTexture() = default;
  // `rgba` may be null for an uninitialised texture (render targets, atlases).
  GpuTexture(int width, int height, const std::uint8_t* rgba, TextureOptions options = {});
  // The picture's top row ends up at v = 1, so uv (0, 0) is its bottom-left corner, as on
  // every other texture (render targets included).
  explicit GpuTexture(const engine::Bitmap& image, TextureOptions options = {});

  // Replaces a region; rows of `rgba` run from y upwards in GL's bottom-up convention.
  void Update(int x, int y, int width, int height, const std::uint8_t* rgba);
  // Replaces the whole picture with one of the same size. `scratch` keeps the flipped rows
  // between calls, so a picture that changes every frame (a video) allocates nothing.
  void Replace(const engine::Bitmap& image, engine::Bitmap& scratch);
  void Bind(int unit) const;

  GLuint id() const { return texture_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  explicit operator bool() const { return static_cast<bool>(texture_); }

 private:
  GlTexture texture_;
  int width_ = 0;
  int height_ = 0;
  bool mipmaps_ = false;
};

}  // namespace lumora::platform

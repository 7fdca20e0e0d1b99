/*
 * Creates RGBA8 textures, rewrites them in whole or in part, and binds them for drawing. Bitmaps
 * are flipped in a copy first, because GL takes the first row as the bottom one; raw byte pointers
 * are passed on as they are. Creating and updating replace whatever texture was bound on the
 * active unit.
 */
#include "platform/render/gpu_texture.h"

namespace lumora::platform {

GpuTexture::GpuTexture(int width, int height, const std::uint8_t* rgba, TextureOptions options)
    : width_(width), height_(height), mipmaps_(options.mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  texture_ = GlTexture(id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed; an alignment of 8 would make GL expect 16 bytes for a 3-pixel row of
  // 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint magFilter = options.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  // Without mipmaps a mipmap filter would leave the texture incomplete.
  GLint minFilter = magFilter;
  if (options.mipmaps) {
    minFilter = options.filter == TextureFilter::Linear ? GL_LINEAR_MIPMAP_LINEAR
                                                        : GL_NEAREST_MIPMAP_NEAREST;
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  const GLint wrap = options.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GpuTexture::GpuTexture(const engine::Bitmap& image, TextureOptions options) {
  engine::Bitmap bottomUp = image;
  bottomUp.FlipVertically();
  *this = GpuTexture(bottomUp.width(), bottomUp.height(), bottomUp.bytes(), options);
}

void GpuTexture::Update(int x, int y, int width, int height, const std::uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture_.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The smaller levels derive from level 0, so even a small region rebuilds them all.
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

void GpuTexture::Replace(const engine::Bitmap& image, engine::Bitmap& scratch) {
  scratch = image;
  scratch.FlipVertically();
  // Reads width_ by height_ pixels, so image must have exactly that size.
  Update(0, 0, width_, height_, scratch.bytes());
}

void GpuTexture::Bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture_.get());
}

}  // namespace lumora::platform

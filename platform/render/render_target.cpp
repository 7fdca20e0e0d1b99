/*
 * Creates offscreen framebuffers, draws into them, reads them back and clears whichever target is
 * bound. Create hands each new GL name to a member of a local RenderTarget as soon as it exists,
 * so the early return needs no cleanup code. Create ends with framebuffer 0 bound, while Bind and
 * ReadPixels leave this target bound, so a caller drawing elsewhere has to bind its own target
 * again.
 */
#include "platform/render/render_target.h"

#include <cstdio>

namespace lumora::platform {

std::optional<RenderTarget> RenderTarget::Create(int width, int height, bool depth,
                                                 std::string* error) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // Checked before any GL object is made. The limit itself is allowed: with a maximum of 4096, a
  // width of 4096 passes and 4097 fails.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    if (error) {
      *error = "render target size " + std::to_string(width) + "x" + std::to_string(height) +
               " is out of range (1.." + std::to_string(maxSize) + ")";
    }
    return std::nullopt;
  }
  RenderTarget target;
  target.color_ = GpuTexture(width, height, nullptr, {TextureFilter::Linear, TextureWrap::Clamp});
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  target.framebuffer_ = GlFramebuffer(id);
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color_.id(),
                         0);
  if (depth) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    target.depth_ = GlRenderbuffer(rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // Depth and stencil share one packed buffer, so a single attachment at the combined point
    // serves both.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The status has to be read while the new framebuffer is still bound; unbinding before the test
  // leaves framebuffer 0 bound on success and failure alike.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "framebuffer incomplete (0x%04x)", status);
      *error = buffer;
    }
    return std::nullopt;
  }
  return target;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glViewport(0, 0, width(), height());
}

engine::Bitmap RenderTarget::ReadPixels() const {
  engine::Bitmap image;
  ReadPixels(image);
  return image;
}

void RenderTarget::ReadPixels(engine::Bitmap& out) const {
  // The byte count too: a moved-from picture keeps its size but not its pixels.
  const std::size_t bytes = static_cast<std::size_t>(width()) * height() * sizeof(engine::Rgba8);
  if (out.width() != width() || out.height() != height() || out.byteSize() != bytes) {
    out = engine::Bitmap(width(), height());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  // Packs rows without gaps, as the bitmap's byte count assumes. An alignment of 8 would pad a
  // 3-pixel row from 12 bytes to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, out.bytes());
  // GL delivers the bottom row first.
  out.FlipVertically();
}

void ClearBoundTarget(const std::optional<engine::Color>& color, bool depth) {
  GLbitfield mask = 0;
  if (color) {
    glClearColor(color->r, color->g, color->b, color->a);
    // A clear skips masked channels, so a colour mask left by earlier drawing would keep old
    // values.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);  // a clear honours the depth write mask
    glClearDepthf(1.0f);
    glStencilMask(0xFF);  // and the stencil write mask
    glClearStencil(0);
    mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (mask != 0) glClear(mask);
}

}  // namespace lumora::platform

#pragma once

#include <optional>
#include <string>

#include "engine/math/color.h"
#include "engine/render/bitmap.h"
#include "platform/render/gpu_texture.h"

namespace lumora::platform {

// An offscreen framebuffer: an RGBA8 colour texture (which can be sampled afterwards) and
// an optional 24-bit depth buffer with an 8-bit stencil buffer.
class RenderTarget {
 public:
  static std::optional<RenderTarget> Create(int width, int height, bool depth, std::string* error);

  // Makes this the draw target and sets the viewport to all of it.
  void Bind() const;
  // Reads the whole colour buffer back; row 0 of the image is the top of the picture.
  engine::Bitmap ReadPixels() const;
  // The same into `out`, whose memory is reused when it already has this size (a recording
  // reads a picture every frame).
  void ReadPixels(engine::Bitmap& out) const;

  const GpuTexture& colorTexture() const { return color_; }
  GLuint framebuffer() const { return framebuffer_.get(); }
  bool hasDepth() const { return static_cast<bool>(depth_); }
  int width() const { return color_.width(); }
  int height() const { return color_.height(); }

 private:
  RenderTarget() = default;
  GlFramebuffer framebuffer_;
  GpuTexture color_;
  GlRenderbuffer depth_;
};

// Clears the bound target: the colour buffer when `color` is given, the depth and stencil
// buffers when `depth` is set.
void ClearBoundTarget(const std::optional<engine::Color>& color, bool depth);

}  // namespace lumora::platform

#pragma once

#include "engine/render/bitmap.h"

namespace lumora::engine {

class Camera;
class Material;
class RenderSystem;
class RenderTexture;
class Texture;

// Draws a world's render model. The platform implements it (OpenGL ES through EGL or an
// SDL window) and provides it as the world's Renderer service; without one the model is
// kept up to date and nothing is drawn.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // The frame's render step: every enabled camera into its target.
  virtual void RenderFrame(RenderSystem& scene) = 0;
  // One camera now, whether enabled or not; false when it cannot be drawn.
  virtual bool RenderCamera(RenderSystem& scene, Camera& camera) = 0;
  // The pixels of a render texture, top row first; false if it was never drawn into. `out`'s
  // memory is reused when it has the texture's size.
  virtual bool ReadPixels(const RenderTexture& texture, Bitmap& out) = 0;
  // The screen as the last frame left it; false before the first frame.
  virtual bool ReadScreen(Bitmap& out) = 0;
  // Draws `source` over all of `target` through `material`'s full-screen shader asset
  // (source as _MainTex, blending with what the target holds as the shader says), or copies
  // it without a material. False when it cannot be drawn.
  virtual bool Blit(const Texture* source, RenderTexture& target, const Material* material) {
    (void)source, (void)target, (void)material;
    return false;
  }
};

}  // namespace lumora::engine

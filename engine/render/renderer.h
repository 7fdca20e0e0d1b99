#pragma once

#include "engine/render/bitmap.h"

namespace lumora::engine {

class Camera;
class RenderSystem;
class RenderTexture;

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
  // The pixels of a render texture, top row first; false if it was never drawn into.
  virtual bool ReadPixels(const RenderTexture& texture, Bitmap& out) = 0;
  // The screen as the last frame left it; false before the first frame.
  virtual bool ReadScreen(Bitmap& out) = 0;
};

}  // namespace lumora::engine

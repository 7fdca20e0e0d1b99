#pragma once

#include <memory>

#include "engine/render/renderer.h"

namespace lumora::desktop {

// A headless run's renderer: the frames nobody looks at are not drawn. Its frame step only
// notes that the screen is out of date; reading the screen (a script's screenshot, a screen
// capture) draws the world as the last frame left it, then reads it. Everything else (a
// camera into a texture, as photo and video capture do) goes straight to the real renderer.
class DrawnOnReadRenderer final : public engine::Renderer {
 public:
  explicit DrawnOnReadRenderer(std::shared_ptr<engine::Renderer> inner)
      : inner_(std::move(inner)) {}

  void RenderFrame(engine::RenderSystem& scene) override { stale_ = &scene; }
  bool RenderCamera(engine::RenderSystem& scene, engine::Camera& camera) override {
    return inner_->RenderCamera(scene, camera);
  }
  bool ReadPixels(const engine::RenderTexture& texture, engine::Bitmap& out) override {
    return inner_->ReadPixels(texture, out);
  }
  bool ReadScreen(engine::Bitmap& out) override;
  bool Blit(const engine::Texture* source, engine::RenderTexture& target,
            const engine::Material* material) override {
    return inner_->Blit(source, target, material);
  }

 private:
  std::shared_ptr<engine::Renderer> inner_;
  engine::RenderSystem* stale_ = nullptr;  // a frame has run since the screen was drawn
};

}  // namespace lumora::desktop

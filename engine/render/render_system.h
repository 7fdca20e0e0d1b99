#pragma once

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/bitmap.h"

namespace lumora::engine {

class Camera;
class Light;
class MeshRenderer;
class Renderer;
class RenderTexture;
class SpriteRenderer;
class Material;
class Texture;

// The world's render model: every enabled camera, renderer and light, in the order they
// were enabled. In the frame's render step it hands itself to the world's Renderer service,
// if there is one. Reached as world.Global<RenderSystem>().
class RenderSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  World& world() const { return world_; }
  Renderer* renderer() const;

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  const std::vector<SpriteRenderer*>& spriteRenderers() const { return spriteRenderers_; }
  const std::vector<Light*>& lights() const { return lights_; }

  // Cameras with a target texture first, then screen cameras; each group by depth, lowest
  // first, ties in enable order.
  std::vector<Camera*> CamerasInRenderOrder() const;
  // The first enabled camera tagged "MainCamera".
  Camera* mainCamera() const;
  // The brightest enabled directional light.
  Light* mainLight() const;

  // Through the renderer: false, or a transparent picture of the texture's size, without one.
  bool RenderCamera(Camera& camera);
  Bitmap ReadPixels(const RenderTexture& texture);
  // The same into `out`, reusing its memory when it has the texture's size.
  void ReadPixels(const RenderTexture& texture, Bitmap& out);
  // A full-screen pass into a render texture (a stamp into a paint layer); see Renderer::Blit.
  bool Blit(const Texture* source, RenderTexture& target, const Material* material = nullptr);
  // The screen as the last frame drew it; when frames are drawn on demand, drawn now.
  bool ReadScreen(Bitmap& out);

  // On (the default) every frame's render step draws. Off, frames go undrawn and the screen is
  // drawn only when it is read: a headless run that keeps a few pictures pays for those alone.
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }

  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Register(MeshRenderer& renderer);
  void Unregister(MeshRenderer& renderer);
  void Register(SpriteRenderer& renderer);
  void Unregister(SpriteRenderer& renderer);
  void Register(Light& light);
  void Unregister(Light& light);

 private:
  World& world_;
  World::HookId hook_;
  bool drawEveryFrame_ = true;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<SpriteRenderer*> spriteRenderers_;
  std::vector<Light*> lights_;
};

// Provides `renderer` as the world's Renderer service and makes sure the render step runs
// from the next frame on, even before any camera exists (the screen is then cleared).
void AttachRenderer(World& world, std::shared_ptr<Renderer> renderer);

}  // namespace lumora::engine

/*
 * Keeps unowned pointers to the registered cameras, renderers and lights, and passes itself to the
 * world's Renderer from a frame hook or on request. The Renderer is looked up at every use rather
 * than stored, so one attached later takes effect at once. Objects must unregister before they are
 * destroyed, since the lists and the queries over them follow raw pointers.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace lumora::engine {
namespace {

// Registering an item twice keeps its first place, so enable order holds and a single std::erase
// removes it completely.
template <class T>
void Add(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : world_(world), hook_(world.AddFrameHook(FrameStage::Render, [this] {
        if (Renderer* r = renderer(); r && drawEveryFrame_) r->RenderFrame(*this);
      })) {}

// The hook's lambda captures `this`, so it must not outlive the system.
RenderSystem::~RenderSystem() { world_.RemoveFrameHook(hook_); }

Renderer* RenderSystem::renderer() const { return GetService<Renderer>(world_); }

std::vector<Camera*> RenderSystem::CamerasInRenderOrder() const {
  std::vector<Camera*> order = cameras_;
  // Sorts a copy, leaving cameras_ in enable order. Screen cameras at depths 0 and -1 with a
  // texture camera at 5 come out as 5, -1, 0: textures are drawn before screen cameras that may
  // show them.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    const bool aTexture = static_cast<bool>(a->targetTexture);
    const bool bTexture = static_cast<bool>(b->targetTexture);
    if (aTexture != bTexture) return aTexture;
    return a->depth < b->depth;
  });
  return order;
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* camera : cameras_) {
    if (camera->sceneObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

// The strict comparison lets the light enabled first win a tie; without a directional light the
// result is null.
Light* RenderSystem::mainLight() const {
  Light* best = nullptr;
  for (Light* light : lights_) {
    if (light->type != LightType::Directional) continue;
    if (!best || light->intensity > best->intensity) best = light;
  }
  return best;
}

bool RenderSystem::RenderCamera(Camera& camera) {
  Renderer* r = renderer();
  return r && r->RenderCamera(*this, camera);
}

Bitmap RenderSystem::ReadPixels(const RenderTexture& texture) {
  Bitmap out;
  ReadPixels(texture, out);
  return out;
}

// The blank bitmap also replaces `out` when a renderer exists but cannot read the texture, so
// callers get the texture's size either way.
void RenderSystem::ReadPixels(const RenderTexture& texture, Bitmap& out) {
  if (Renderer* r = renderer(); r && r->ReadPixels(texture, out)) return;
  out = Bitmap(texture.width(), texture.height());
}

bool RenderSystem::Blit(const Texture* source, RenderTexture& target, const Material* material) {
  Renderer* r = renderer();
  return r && r->Blit(source, target, material);
}

bool RenderSystem::ReadScreen(Bitmap& out) {
  Renderer* r = renderer();
  if (!r) return false;
  // With per-frame drawing off, the screen would still hold an older picture, or none, so a frame
  // is drawn before reading.
  if (!drawEveryFrame_) r->RenderFrame(*this);
  return r->ReadScreen(out);
}

void RenderSystem::Register(Camera& camera) { Add(cameras_, camera); }
void RenderSystem::Unregister(Camera& camera) { std::erase(cameras_, &camera); }
void RenderSystem::Register(MeshRenderer& renderer) { Add(meshRenderers_, renderer); }
void RenderSystem::Unregister(MeshRenderer& renderer) { std::erase(meshRenderers_, &renderer); }
void RenderSystem::Register(SpriteRenderer& renderer) { Add(spriteRenderers_, renderer); }
void RenderSystem::Unregister(SpriteRenderer& renderer) { std::erase(spriteRenderers_, &renderer); }
void RenderSystem::Register(Light& light) { Add(lights_, light); }
void RenderSystem::Unregister(Light& light) { std::erase(lights_, &light); }

void AttachRenderer(World& world, std::shared_ptr<Renderer> renderer) {
  ProvideService<Renderer>(world, std::move(renderer));
  world.Global<RenderSystem>();
}

}  // namespace lumora::engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "platform/render/effects_drawer.h"
#include "platform/render/egl_context.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/mesh_pipeline.h"
#include "platform/render/render_target.h"
#include "platform/render/ui_drawer.h"

namespace lumora::engine {
class Camera;
class SkinnedMeshRenderer;
class World;
}  // namespace lumora::engine

namespace lumora::platform {

// Draws a world's render model with OpenGL ES 3: the cameras, then the screen-space UI over
// them. The screen is an offscreen target of the world's Screen size (a window shows it;
// headless runs read it back). Meshes and textures
// are uploaded on first use and again when their version changes; GPU copies of destroyed
// assets are dropped at the next frame.
class GlRenderer final : public engine::Renderer {
 public:
  // With its own headless EGL context, made current whenever the renderer works.
  static std::shared_ptr<GlRenderer> CreateHeadless(std::string* error);

  // A window's OpenGL ES 3 context, made and kept alive by the window (longer than the
  // renderer). The renderer makes it current whenever it works (so `makeCurrent` should be
  // cheap when it already is, as SDL's is); after each frame it copies the
  // screen into the default framebuffer at `place(screenWidth, screenHeight)` (pixels, origin
  // bottom-left), clearing the rest to black, and has it presented.
  struct WindowSurface {
    struct Placement {
      int x = 0, y = 0, width = 0, height = 0;
    };
    std::function<bool()> makeCurrent;
    std::function<Placement(int screenWidth, int screenHeight)> place;
    std::function<void()> present;
  };
  static std::shared_ptr<GlRenderer> CreateForWindow(WindowSurface window, std::string* error);

  // Releases its GL objects in its own context, then leaves current whichever context was
  // before (none if that was its own): another renderer's objects are never touched.
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void RenderFrame(engine::RenderSystem& scene) override;
  bool RenderCamera(engine::RenderSystem& scene, engine::Camera& camera) override;
  bool ReadPixels(const engine::RenderTexture& texture, engine::Bitmap& out) override;
  bool ReadScreen(engine::Bitmap& out) override;
  bool Blit(const engine::Texture* source, engine::RenderTexture& target,
            const engine::Material* material) override;

  // The headless context; only for renderers made by CreateHeadless.
  const EglContext& context() const { return *context_; }
  // Draw calls the UI took in the last frame.
  int uiDrawCalls() const { return ui_->drawCalls(); }

 private:
  struct MeshEntry {
    engine::Ref<engine::Mesh> mesh;
    std::uint64_t version = 0;
    std::unique_ptr<GpuMesh> gpu;
  };
  struct TextureEntry {
    engine::Ref<engine::Texture> texture;
    std::uint64_t version = 0;
    std::unique_ptr<GpuTexture> gpu;
    TextureOptions options;
    engine::Bitmap scratch;  // the flipped rows of the last same-size update
  };
  struct TargetEntry {
    engine::Ref<engine::RenderTexture> texture;
    std::unique_ptr<RenderTarget> target;
    bool drawn = false;
  };

  GlRenderer(std::unique_ptr<EglContext> context, WindowSurface window,
             std::unique_ptr<MeshPipeline> pipeline, std::unique_ptr<UiDrawer> ui,
             std::unique_ptr<EffectsDrawer> effects, std::string fontError);
  static std::shared_ptr<GlRenderer> Create(std::unique_ptr<EglContext> context,
                                            WindowSurface window, std::string* error);
  // Every path that reaches GL goes through it first: several renderers (each with its own
  // context) may be alive, and any of them may have worked last.
  bool MakeCurrent();
  void ReleaseGpuObjects();
  void Present(const RenderTarget& screen);
  void Prune();
  RenderTarget& ScreenTarget(engine::World& world);
  TargetEntry* Target(engine::RenderTexture& texture);
  const GpuMesh* Upload(engine::Mesh& mesh);
  const GpuTexture* Upload(const engine::Ref<engine::Texture>& texture);
  UiDrawer::TextureSource TextureSource();
  bool DrawCamera(engine::RenderSystem& scene, engine::Camera& camera);
  void DrawSkinned(engine::World& world, const engine::SkinnedMeshRenderer& renderer);

  // Declared first, so GPU objects below are released while it is still alive.
  std::unique_ptr<EglContext> context_;
  WindowSurface window_;  // set instead of context_ when drawing into a window
  std::unique_ptr<MeshPipeline> pipeline_;
  std::unique_ptr<UiDrawer> ui_;
  std::unique_ptr<EffectsDrawer> effects_;
  std::string fontError_;  // logged once, at the first frame
  std::optional<RenderTarget> screen_;
  bool screenDrawn_ = false;
  std::unordered_map<std::uint64_t, MeshEntry> meshes_;
  std::unordered_map<std::uint64_t, TextureEntry> textures_;
  std::unordered_map<std::uint64_t, TargetEntry> targets_;
  std::vector<engine::Matrix4x4> bones_;           // scratch of skinned draws
  std::unordered_set<std::uint64_t> warnedSkins_;  // renderers whose bone problem was logged
};

}  // namespace lumora::platform

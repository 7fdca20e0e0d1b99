#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/effects/post_effects.h"
#include "engine/render/shader.h"
#include "platform/render/custom_shaders.h"
#include "platform/render/gl_handle.h"
#include "platform/render/render_target.h"

namespace lumora::engine {
class Camera;
class Log;
}  // namespace lumora::engine

namespace lumora::platform {

// Runs a camera's post effects: the camera draws into an offscreen picture of its viewport's
// size, each effect reads the last picture and writes the next, and the result is copied into
// the camera's real target at its viewport.
class PostStack {
 public:
  PostStack();

  // The enabled post effects on the camera's object, in component order.
  static std::vector<engine::PostEffect*> EffectsOf(const engine::Camera& camera);

  // Where the camera draws when it has effects (kept between frames); null if it cannot be
  // made.
  RenderTarget* SceneTarget(int width, int height);

  // Applies `effects` to the scene target and writes the result into `out` at (x, y), leaving
  // the scissor test on that viewport.
  void Apply(const std::vector<engine::PostEffect*>& effects, const RenderTarget& out, int x, int y,
             CustomShaders& shaders, const ShaderInputs& inputs,
             const CustomShaders::TextureSource& textures, engine::Log& log);

  // Draws one full-screen triangle into the bound target with the program in use.
  void DrawFullScreen() const;

 private:
  RenderTarget* Scratch(std::optional<RenderTarget>& slot, int width, int height);
  const RenderTarget& RunBloom(const engine::Bloom& bloom, const RenderTarget& source,
                               RenderTarget& into, CustomShaders& shaders,
                               const ShaderInputs& inputs,
                               const CustomShaders::TextureSource& textures, engine::Log& log);

  std::unique_ptr<engine::Shader> grading_, vignette_, prefilter_, downsample_, upsample_, combine_;
  std::optional<RenderTarget> scene_, ping_, pong_;
  std::vector<std::optional<RenderTarget>> mips_;
  GlVertexArray emptyArray_;
};

}  // namespace lumora::platform

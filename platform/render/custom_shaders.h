#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/shader_program.h"

namespace lumora::engine {
class Log;
class Material;
}  // namespace lumora::engine

namespace lumora::platform {

// The built-in inputs of one draw with a custom shader.
struct ShaderInputs {
  float time = 0;
  float deltaTime = 0;
  int targetWidth = 1, targetHeight = 1;
  // _MainTex when the shader does not declare it as a property (a post pass's source
  // picture, a sprite's texture); null: the material's "_MainTex", else white.
  const GpuTexture* mainTexture = nullptr;
  // _MainTex_ST (scale xy, offset zw) when the draw has its own (a sprite's cell of its
  // sheet); none: the material's.
  std::optional<engine::Vector4> mainTextureTransform;
  // The scene's main light and ambient light.
  engine::Vector3 lightDirection{0, 1, 0};
  engine::Color lightColor = engine::Color::Black();
  engine::Color ambient = engine::Color::White();
  engine::Vector3 cameraPosition;
};

// Builds the GPU programs of shader assets, one per asset and use, and sets them up for a
// draw: the properties from a material (or the shader's defaults) and the shader's blend,
// depth, cull and stencil state.
class CustomShaders {
 public:
  using TextureSource = std::function<const GpuTexture*(const engine::Ref<engine::Texture>&)>;

  CustomShaders();

  // The message for a shader that does not build in `use`, naming the asset; empty when it
  // builds. Needs a current GL context.
  static std::string Check(const engine::Shader& shader, engine::ShaderUse use);

  // The program, built on first use; null when the shader does not build, which is logged to
  // `log` once per asset and use (and drawn as nothing).
  ShaderProgram* Program(const engine::Shader& shader, engine::ShaderUse use, engine::Log& log);

  // Uses `program` and sets every property and the draw state. Texture units from 0.
  void Apply(ShaderProgram& program, const engine::Shader& shader, const engine::Material* material,
             const ShaderInputs& inputs, const TextureSource& textures);
  // Back to the state the built-in pipelines expect: no stencil test, stencil writes on.
  static void ResetState();
  // Drops the programs of destroyed shaders.
  void Prune();

 private:
  struct Entry {
    engine::Ref<engine::Shader> shader;
    std::optional<ShaderProgram> program;
  };
  // The 1 x 1 texture of a colour, for texture properties with nothing set.
  const GpuTexture& Plain(engine::Color color);

  std::map<std::pair<std::uint64_t, int>, Entry> programs_;
  GpuTexture white_;
  std::map<std::uint32_t, GpuTexture> plain_;
};

}  // namespace lumora::platform

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/matrix4x4.h"
#include "platform/render/custom_shaders.h"
#include "platform/render/gl_handle.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/post_stack.h"
#include "platform/render/sprite_batch.h"

namespace lumora::engine {
class Camera;
class Log;
class Material;
class World;
}  // namespace lumora::engine

namespace lumora::platform {

// Draws what the effects module adds to a camera's scene: skies, meshes and quads with
// custom shader materials, particle billboards, and line and trail bands.
class EffectsDrawer {
 public:
  using TextureSource = CustomShaders::TextureSource;

  static std::unique_ptr<EffectsDrawer> Create(std::string* error);

  CustomShaders& shaders() { return shaders_; }
  PostStack& post() { return post_; }
  void Prune() { shaders_.Prune(); }

  // The frame's built-in shader inputs (time, target size).
  void SetInputs(const ShaderInputs& inputs) { inputs_ = inputs; }

  // A material the built-in pipelines cannot draw: it has a shader asset.
  static bool IsCustom(const engine::Material* material);

  // The sky of a camera that clears to it, when the sky material draws as more than a flat
  // colour ("Skybox/Gradient", "Skybox/Panoramic" or a shader asset). False: nothing drawn.
  bool DrawSky(const engine::Material& sky, const engine::Matrix4x4& view,
               const engine::Matrix4x4& projection, engine::Log& log,
               const TextureSource& textures);
  // A mesh through its material's shader asset; `texture` and `textureTransform` are its
  // _MainTex and _MainTex_ST (a sprite's picture and cell, or the material's own).
  void DrawMesh(const GpuMesh& mesh, const engine::Matrix4x4& model, const engine::Matrix4x4& view,
                const engine::Matrix4x4& projection, const engine::Material& material,
                const GpuTexture* texture, engine::Vector4 textureTransform, engine::Log& log,
                const TextureSource& textures);
  // Ready-made sprite triangles through a material's shader asset, `texture` as _MainTex.
  // Both sides are drawn; the depth test is the shader's when `depthTest`, else off.
  void DrawSpriteTriangles(const std::vector<SpriteVertex>& vertices,
                           const std::vector<std::uint16_t>& indices, const GpuTexture* texture,
                           const engine::Material& material, const engine::Matrix4x4& projection,
                           bool depthTest, engine::Log& log, const TextureSource& textures);
  // A full-screen pass through a material's shader asset into `target` (bound), `source` as
  // _MainTex; false when the shader does not build.
  bool BlitThrough(const GpuTexture* source, const engine::Material& material,
                   const RenderTarget& target, const TextureSource& textures);
  // `source` stretched over all of `target`.
  bool CopyInto(const GpuTexture& source, const RenderTarget& target);
  // Particle systems, lines and trails the camera sees, after its blended surfaces: by
  // sorting order, then farthest first; each particle system's billboards back to front.
  void DrawWorldEffects(engine::World& world, const engine::Camera& camera,
                        const engine::Matrix4x4& view, const engine::Matrix4x4& projection,
                        const TextureSource& textures);

 private:
  EffectsDrawer(std::unique_ptr<SpriteBatch> batch);
  void DrawBatch(const std::vector<SpriteVertex>& vertices,
                 const std::vector<std::uint16_t>& indices, const engine::Material* material,
                 const GpuTexture* fallback, const engine::Matrix4x4& projection, engine::Log& log,
                 const TextureSource& textures);

  std::unique_ptr<SpriteBatch> batch_;
  CustomShaders shaders_;
  PostStack post_;
  ShaderInputs inputs_;
  std::unique_ptr<engine::Shader> gradientSky_, panoramicSky_, copy_;
  GpuTexture particleDot_;  // what particles without a texture show: a soft round dot
  GlVertexArray spriteArray_;
  GlBuffer spriteVertices_, spriteIndices_;
  std::vector<SpriteVertex> vertices_;
  std::vector<std::uint16_t> indices_;
};

}  // namespace lumora::platform

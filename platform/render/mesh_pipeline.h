#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/shader_program.h"

namespace lumora::platform {

enum class FogKind { None, Linear, Exponential, ExponentialSquared };

struct SceneLighting {
  engine::Vector3 lightDirection{0, -1, 0};  // the way the light travels
  engine::Color lightColor = engine::Color::White();
  float lightIntensity = 1.0f;  // 0 turns the directional light off
  engine::Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
  // Fog by distance along the view direction, on lit and unlit materials alike.
  FogKind fog = FogKind::None;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = 0.0f, fogEnd = 300.0f;  // linear
  float fogDensity = 0.01f;                // exponential
};

enum class Shading { Unlit, Lit };

struct MeshMaterial {
  Shading shading = Shading::Unlit;
  engine::Color color = engine::Color::White();
  const GpuTexture* texture = nullptr;  // null: colour only
  engine::Vector2 textureScale{1, 1};
  engine::Vector2 textureOffset{0, 0};
  engine::Color emission{0, 0, 0, 1};  // added after lighting
  float alphaCutoff = 0;               // fragments less opaque than this are dropped
  bool transparent = false;  // blends and leaves depth unwritten; draw these back to front
  bool cullBack = true;
};

// Unlit (colour x texture x vertex colour) and lit (the same, times ambient plus one
// Lambert directional light) materials with emission, alpha cut-off, depth testing and
// optional fog; rigid or skinned.
class MeshPipeline {
 public:
  static std::unique_ptr<MeshPipeline> Create(std::string* error);

  void Begin(const engine::Matrix4x4& view, const engine::Matrix4x4& projection,
             const SceneLighting& lighting);
  void Draw(const GpuMesh& mesh, const engine::Matrix4x4& model, const MeshMaterial& material);
  // A mesh with bone weights, each vertex moved by its bones' world x bind pose matrices.
  // False, drawing nothing, with more than kMaxBones bones or a mesh without weights.
  static constexpr int kMaxBones = engine::SkinnedMeshRenderer::kMaxBones;
  bool DrawSkinned(const GpuMesh& mesh, std::span<const engine::Matrix4x4> bones,
                   const MeshMaterial& material);

 private:
  void DrawWithMaterial(const GpuMesh& mesh, const MeshMaterial& material);
  MeshPipeline(ShaderProgram program, GpuTexture white);

  ShaderProgram program_;
  GpuTexture white_;
};

}  // namespace lumora::platform

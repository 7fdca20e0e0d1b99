/*
 * Draws meshes with one GLSL ES 3.00 program that covers unlit, lit, fogged, rigid and skinned
 * cases through uniforms, so a change of material never switches programs. Begin sets up the
 * camera, lighting and depth test; Draw or DrawSkinned then uploads one mesh's transforms and
 * hands over to DrawWithMaterial, which sets the material's uniforms and GL state and issues the
 * draw. Uniform uploads go to whichever program is current, so Begin must run again once other
 * code has switched programs.
 */
#include "platform/render/mesh_pipeline.h"

#include <array>
#include <optional>

namespace lumora::platform {
namespace {

// Skinning replaces uModel altogether, since the bone matrices already lead from bind pose to
// world. Joint 5 reads uBones 15 to 17; the rows go in as the columns of a mat4 and are transposed
// back. The 192 vectors mean kMaxBones must not exceed 64.
constexpr const char* kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTextureTransform;
// Skinned meshes: the bones' world x bind pose matrices, three rows each (the last row of an
// affine matrix is implied), so 64 bones fit the 256 uniform vectors GL ES 3 promises.
uniform bool uSkinned;
uniform vec4 uBones[192];
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vViewDepth;
mat4 Bone(float index) {
  int i = int(index) * 3;
  return transpose(mat4(uBones[i], uBones[i + 1], uBones[i + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
  vec4 worldPosition;
  if (uSkinned) {
    mat4 skin = Bone(aJoints.x) * aWeights.x + Bone(aJoints.y) * aWeights.y +
                Bone(aJoints.z) * aWeights.z + Bone(aJoints.w) * aWeights.w;
    worldPosition = skin * vec4(aPosition, 1.0);
    vNormal = mat3(skin) * aNormal;
  } else {
    worldPosition = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
  }
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vColor = aColor;
  vec4 viewPosition = uView * worldPosition;
  vViewDepth = viewPosition.z;
  gl_Position = uProjection * viewPosition;
}
)";

// The alpha test comes first, so dropped fragments skip lighting and fog. Emission is added before
// fog, so fog veils glowing surfaces too. The fog branches rely on the numeric order of FogKind.
// With start 0 and end 300, a fragment at depth 75 keeps (300 - 75) / 300 = 0.75 of its colour;
// with density 0.01 at depth 100, the exponential kind keeps about 0.37.
constexpr const char* kMeshFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vViewDepth;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFogKind;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uEmission;
uniform float uCutoff;
out vec4 oColor;
void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  if (base.a < uCutoff) discard;
  if (uLit) {
    float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
    base.rgb *= uAmbient + uLightColor * diffuse;
  }
  base.rgb += uEmission;
  if (uFogKind != 0) {
    float d = max(vViewDepth, 0.0);
    float visible = 1.0;
    if (uFogKind == 1) {
      visible = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    } else if (uFogKind == 2) {
      visible = exp(-uFogParams.z * d);
    } else {
      float k = uFogParams.z * d;
      visible = exp(-k * k);
    }
    base.rgb = mix(uFogColor, base.rgb, visible);
  }
  oColor = base;
}
)";

}  // namespace

std::unique_ptr<MeshPipeline> MeshPipeline::Create(std::string* error) {
  std::optional<ShaderProgram> program =
      ShaderProgram::Build(kMeshVertexShader, kMeshFragmentShader, error);
  if (!program) return nullptr;
  // One opaque white texel serves materials without a texture: it samples as 1 in every channel,
  // so the shader's product is unchanged and needs no untextured branch.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  return std::unique_ptr<MeshPipeline>(
      new MeshPipeline(std::move(*program), GpuTexture(1, 1, white)));
}

MeshPipeline::MeshPipeline(ShaderProgram program, GpuTexture white)
    : program_(std::move(program)), white_(std::move(white)) {}

void MeshPipeline::Begin(const engine::Matrix4x4& view, const engine::Matrix4x4& projection,
                         const SceneLighting& lighting) {
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uView"), 1, GL_FALSE, view.m.data());
  glUniformMatrix4fv(program_.Uniform("uProjection"), 1, GL_FALSE, projection.m.data());
  // Unit 0 has to match the texture.Bind(0) in DrawWithMaterial.
  glUniform1i(program_.Uniform("uTexture"), 0);
  // The shader takes a dot product with a unit vector towards the light, so the travel direction
  // is flipped and normalised: the default (0, -1, 0) becomes (0, 1, 0).
  const engine::Vector3 toLight = (-lighting.lightDirection).Normalized();
  glUniform3f(program_.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  const float i = lighting.lightIntensity;
  glUniform3f(program_.Uniform("uLightColor"), lighting.lightColor.r * i, lighting.lightColor.g * i,
              lighting.lightColor.b * i);
  glUniform3f(program_.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g,
              lighting.ambient.b);
  glUniform1i(program_.Uniform("uFogKind"), static_cast<int>(lighting.fog));
  glUniform3f(program_.Uniform("uFogColor"), lighting.fogColor.r, lighting.fogColor.g,
              lighting.fogColor.b);
  glUniform3f(program_.Uniform("uFogParams"), lighting.fogStart, lighting.fogEnd,
              lighting.fogDensity);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
}

void MeshPipeline::Draw(const GpuMesh& mesh, const engine::Matrix4x4& model,
                        const MeshMaterial& material) {
  // uSkinned keeps its value between draws, so it must be cleared here in case DrawSkinned ran
  // before.
  glUniform1i(program_.Uniform("uSkinned"), 0);
  glUniformMatrix4fv(program_.Uniform("uModel"), 1, GL_FALSE, model.m.data());
  const auto normalMatrix = model.NormalMatrix();
  glUniformMatrix3fv(program_.Uniform("uNormalMatrix"), 1, GL_FALSE, normalMatrix.data());
  DrawWithMaterial(mesh, material);
}

bool MeshPipeline::DrawSkinned(const GpuMesh& mesh, std::span<const engine::Matrix4x4> bones,
                               const MeshMaterial& material) {
  // Checked before any uniform is set; the size limit also keeps the loop below inside `rows`.
  if (bones.empty() || bones.size() > static_cast<std::size_t>(kMaxBones) || !mesh.skinned()) {
    return false;
  }
  // Packed row by row without the fourth row, as Bone() in the vertex shader expects: bone 2, row
  // 1, column 3 lands at 2 * 12 + 1 * 4 + 3 = 31.
  std::array<float, 12 * kMaxBones> rows{};
  for (std::size_t b = 0; b < bones.size(); ++b) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c)
        rows[b * 12 + static_cast<std::size_t>(r * 4 + c)] = bones[b].at(r, c);
    }
  }
  glUniform1i(program_.Uniform("uSkinned"), 1);
  // The count is in vec4s, so 20 bones upload 60 vectors. Later entries of uBones keep older
  // values, so the mesh's joint indices must stay below bones.size().
  glUniform4fv(program_.Uniform("uBones"), static_cast<GLsizei>(bones.size() * 3), rows.data());
  DrawWithMaterial(mesh, material);
  return true;
}

void MeshPipeline::DrawWithMaterial(const GpuMesh& mesh, const MeshMaterial& material) {
  glUniform4f(program_.Uniform("uTextureTransform"), material.textureScale.x,
              material.textureScale.y, material.textureOffset.x, material.textureOffset.y);
  glUniform4f(program_.Uniform("uColor"), material.color.r, material.color.g, material.color.b,
              material.color.a);
  glUniform1i(program_.Uniform("uLit"), material.shading == Shading::Lit ? 1 : 0);
  glUniform3f(program_.Uniform("uEmission"), material.emission.r, material.emission.g,
              material.emission.b);
  glUniform1f(program_.Uniform("uCutoff"), material.alphaCutoff);
  const GpuTexture& texture = material.texture && *material.texture ? *material.texture : white_;
  texture.Bind(0);
  // Culling, blending and the depth mask are set in both branches because GL state outlives the
  // draw and would otherwise leak into the next material.
  if (material.cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (material.transparent) {
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so that coverage builds up: 0.5 over an opaque target gives
    // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  mesh.Draw();
}

}  // namespace lumora::platform

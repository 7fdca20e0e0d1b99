#include "platform/render/mesh_pipeline.h"

#include <optional>

namespace lumora::platform {
namespace {

constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTextureTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  if (uLit) {
    float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
    base.rgb *= uAmbient + uLightColor * diffuse;
  }
  oColor = base;
}
)";

}  // namespace

std::unique_ptr<MeshPipeline> MeshPipeline::Create(std::string* error) {
  std::optional<ShaderProgram> program =
      ShaderProgram::Build(kVertexShader, kFragmentShader, error);
  if (!program) return nullptr;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  return std::unique_ptr<MeshPipeline>(
      new MeshPipeline(std::move(*program), GpuTexture(1, 1, white)));
}

MeshPipeline::MeshPipeline(ShaderProgram program, GpuTexture white)
    : program_(std::move(program)), white_(std::move(white)) {}

void MeshPipeline::Begin(const Mat4& view, const Mat4& projection, const SceneLighting& lighting) {
  viewProjection_ = projection * view;
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection_.m.data());
  glUniform1i(program_.Uniform("uTexture"), 0);
  const engine::Vector3 toLight = (-lighting.lightDirection).Normalized();
  glUniform3f(program_.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  const float i = lighting.lightIntensity;
  glUniform3f(program_.Uniform("uLightColor"), lighting.lightColor.r * i, lighting.lightColor.g * i,
              lighting.lightColor.b * i);
  glUniform3f(program_.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g,
              lighting.ambient.b);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
}

void MeshPipeline::Draw(const GpuMesh& mesh, const Mat4& model, const MeshMaterial& material) {
  glUniformMatrix4fv(program_.Uniform("uModel"), 1, GL_FALSE, model.m.data());
  const auto normalMatrix = model.NormalMatrix();
  glUniformMatrix3fv(program_.Uniform("uNormalMatrix"), 1, GL_FALSE, normalMatrix.data());
  glUniform4f(program_.Uniform("uTextureTransform"), material.textureScale.x,
              material.textureScale.y, material.textureOffset.x, material.textureOffset.y);
  glUniform4f(program_.Uniform("uColor"), material.color.r, material.color.g, material.color.b,
              material.color.a);
  glUniform1i(program_.Uniform("uLit"), material.shading == Shading::Lit ? 1 : 0);
  const GpuTexture& texture = material.texture && *material.texture ? *material.texture : white_;
  texture.Bind(0);
  if (material.cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (material.transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  mesh.Draw();
}

}  // namespace lumora::platform

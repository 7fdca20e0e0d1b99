/*
 * Builds GL programs from the engine's shaders and sets up everything a draw with one needs.
 * Program() compiles a shader once per use and keeps the result; Apply() then makes it current,
 * fills in its uniforms, binds its textures and sets blend, depth, cull and stencil state. Values
 * come from the material where it has them, otherwise from the shader's defaults. After drawing,
 * ResetState() undoes the stencil and depth test settings, and Prune() drops programs whose shader
 * is gone.
 */
#include "platform/render/custom_shaders.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "platform/render/color_bytes.h"

namespace lumora::platform {
namespace {

using engine::BlendMode;
using engine::CompareFunction;
using engine::Material;
using engine::Shader;
using engine::ShaderProperty;
using engine::ShaderPropertyType;
using engine::StencilOp;

const char* UseName(engine::ShaderUse use) {
  switch (use) {
    case engine::ShaderUse::Surface:
      return "a surface";
    case engine::ShaderUse::Sprite:
      return "a sprite";
    case engine::ShaderUse::FullScreen:
      break;
  }
  return "a full-screen pass";
}

// Builds the program, or says why not in the author's line numbers.
std::optional<ShaderProgram> Build(const Shader& shader, engine::ShaderUse use,
                                   std::string* error) {
  const std::vector<std::string> problems = shader.Problems();
  // Problems found without compiling are reported together, and the compiler is not run.
  if (!problems.empty()) {
    std::string joined;
    for (const std::string& p : problems) joined += (joined.empty() ? "" : "; ") + p;
    *error = joined;
    return std::nullopt;
  }
  const engine::ShaderSources sources = engine::BuildShaderSources(shader, use);
  std::string raw;
  std::optional<ShaderProgram> program =
      ShaderProgram::Build(sources.vertex, sources.fragment, &raw);
  if (!program) {
    // Each stage has its own number of generated lines ahead of the author's text. A log that does
    // not start with "vertex" is mapped with the fragment stage's count.
    const bool vertex = raw.rfind("vertex", 0) == 0;
    *error = engine::AuthorLineNumbers(
        raw, vertex ? sources.vertexPreambleLines : sources.fragmentPreambleLines);
    while (!error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
  }
  return program;
}

std::string Describe(const Shader& shader, engine::ShaderUse use, const std::string& error) {
  return "shader '" + shader.name() + "' (as " + UseName(use) + "): " + error;
}

// Callers switch the test off themselves for Disabled. A number outside the enum, which a
// material's float can produce, ends up as GL_ALWAYS.
GLenum Compare(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never:
      return GL_NEVER;
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Equal:
      return GL_EQUAL;
    case CompareFunction::LessEqual:
      return GL_LEQUAL;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::NotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
      return GL_GEQUAL;
    case CompareFunction::Disabled:
    case CompareFunction::Always:
      break;
  }
  return GL_ALWAYS;
}

GLenum Op(StencilOp op) {
  switch (op) {
    case StencilOp::Zero:
      return GL_ZERO;
    case StencilOp::Replace:
      return GL_REPLACE;
    case StencilOp::IncrementSaturate:
      // GL_INCR stops at the largest stencil value, and GL_DECR at zero, where the _WRAP forms
      // would go round.
      return GL_INCR;
    case StencilOp::DecrementSaturate:
      return GL_DECR;
    case StencilOp::Invert:
      return GL_INVERT;
    case StencilOp::Keep:
      break;
  }
  return GL_KEEP;
}

// A material's float, or `fallback` when it has none of that name.
float MaterialFloat(const Material* material, const std::string& name, float fallback) {
  // An empty name means that the shader ties this setting to no property. A property of that name
  // holding something other than a float also gives the fallback.
  if (!material || name.empty()) return fallback;
  auto it = material->properties().find(name);
  if (it == material->properties().end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

void SetBlend(BlendMode blend) {
  if (blend == BlendMode::Off) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  switch (blend) {
    case BlendMode::Alpha:
      // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75, where GL_SRC_ALPHA would give only 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Premultiplied:
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      // Additive and Multiply leave the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Multiply:
      glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Off:
      break;
  }
}

}  // namespace

CustomShaders::CustomShaders() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Stands in for a missing main texture: sampling it gives 1 in every channel, so multiplying by
  // it changes nothing.
  white_ = GpuTexture(1, 1, white);
}

const GpuTexture& CustomShaders::Plain(engine::Color color) {
  const std::uint8_t rgba[4] = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                                ColorByte(color.a)};
  // The key packs the four bytes, red highest: opaque red is 0xFF0000FF. Colours that round to the
  // same bytes share one texture.
  const std::uint32_t key = static_cast<std::uint32_t>(rgba[0]) << 24 |
                            static_cast<std::uint32_t>(rgba[1]) << 16 |
                            static_cast<std::uint32_t>(rgba[2]) << 8 | rgba[3];
  auto it = plain_.find(key);
  if (it == plain_.end()) it = plain_.emplace(key, GpuTexture(1, 1, rgba)).first;
  return it->second;
}

// Compiles the shader only to learn whether it builds; the program is thrown away and programs_
// stays untouched. An empty string means success.
std::string CustomShaders::Check(const Shader& shader, engine::ShaderUse use) {
  std::string error;
  if (Build(shader, use, &error)) return {};
  return Describe(shader, use, error);
}

ShaderProgram* CustomShaders::Program(const Shader& shader, engine::ShaderUse use,
                                      engine::Log& log) {
  // The key is the shader's id and use, not its source, so later changes to the same shader object
  // do not cause a rebuild.
  auto [it, added] = programs_.try_emplace({shader.instanceId(), static_cast<int>(use)});
  Entry& entry = it->second;
  if (added) {
    entry.shader = const_cast<Shader*>(&shader);
    std::string error;
    entry.program = Build(shader, use, &error);
    // A failed build stays in the map as an empty program, so the error is logged once and later
    // calls return null without compiling again.
    if (!entry.program) log.Error(Describe(shader, use, error));
  }
  return entry.program ? &*entry.program : nullptr;
}

void CustomShaders::Apply(ShaderProgram& program, const Shader& shader, const Material* material,
                          const ShaderInputs& inputs, const TextureSource& textures) {
  // Must come first: glUniform calls write to the program in use.
  program.Use();
  // At 40 seconds this is 40, 2, sin(40) and cos(40).
  glUniform4f(program.Uniform("_Time"), inputs.time, inputs.time / 20.0f, std::sin(inputs.time),
              std::cos(inputs.time));
  const float w = static_cast<float>(inputs.targetWidth),
              h = static_cast<float>(inputs.targetHeight);
  glUniform4f(program.Uniform("_ScreenParams"), w, h, 1.0f / w, 1.0f / h);
  const engine::Vector2 scale = material ? material->mainTextureScale() : engine::Vector2{1, 1};
  const engine::Vector2 offset = material ? material->mainTextureOffset() : engine::Vector2{};
  // A transform in the inputs replaces the material's scale and offset as a whole. The scale goes
  // in x and y, the offset in z and w.
  const engine::Vector4 st =
      inputs.mainTextureTransform.value_or(engine::Vector4{scale.x, scale.y, offset.x, offset.y});
  glUniform4f(program.Uniform("_MainTex_ST"), st.x, st.y, st.z, st.w);
  glUniform3f(program.Uniform("_LightDirection"), inputs.lightDirection.x, inputs.lightDirection.y,
              inputs.lightDirection.z);
  glUniform3f(program.Uniform("_LightColor"), inputs.lightColor.r, inputs.lightColor.g,
              inputs.lightColor.b);
  glUniform3f(program.Uniform("_AmbientColor"), inputs.ambient.r, inputs.ambient.g,
              inputs.ambient.b);
  glUniform3f(program.Uniform("_CameraPosition"), inputs.cameraPosition.x, inputs.cameraPosition.y,
              inputs.cameraPosition.z);

  // Every texture is found (and uploaded, which binds it) before any is bound to its unit,
  // so a first upload cannot take the place of a texture bound before it.
  struct Bound {
    std::string name;
    const GpuTexture* texture;
  };
  std::vector<Bound> bound;
  const GpuTexture* mainTexture = inputs.mainTexture;
  if (!mainTexture && material) mainTexture = textures(material->mainTexture());
  // A shader that declares _MainTex gets it from the property loop below; adding it here too would
  // take up two units for one sampler.
  if (!shader.FindProperty("_MainTex"))
    bound.push_back({"_MainTex", mainTexture ? mainTexture : &white_});

  for (const ShaderProperty& p : shader.properties) {
    const GLint location = program.Uniform(p.name);
    switch (p.type) {
      case ShaderPropertyType::Float:
        glUniform1f(location, MaterialFloat(material, p.name, p.floatValue));
        break;
      case ShaderPropertyType::Color: {
        const engine::Color c =
            material && material->HasProperty(p.name) ? material->GetColor(p.name) : p.colorValue;
        glUniform4f(location, c.r, c.g, c.b, c.a);
        break;
      }
      case ShaderPropertyType::Vector: {
        const engine::Vector4 v =
            material && material->HasProperty(p.name) ? material->GetVector(p.name) : p.vectorValue;
        glUniform4f(location, v.x, v.y, v.z, v.w);
        break;
      }
      case ShaderPropertyType::Texture: {
        engine::Ref<engine::Texture> texture = material && material->HasProperty(p.name)
                                                   ? material->GetTexture(p.name)
                                                   : p.textureValue;
        // A post pass's source picture wins over whatever _MainTex the material holds.
        const GpuTexture* t =
            p.name == "_MainTex" && inputs.mainTexture ? inputs.mainTexture : textures(texture);
        // Without a usable texture, the property's default colour becomes a one-pixel picture, so
        // the sampler still reads a defined value.
        bound.push_back({p.name, t && *t ? t : &Plain(p.colorValue)});
        break;
      }
    }
  }
  // The position in the list is the texture unit, and the sampler uniform is given the same
  // number.
  for (std::size_t unit = 0; unit < bound.size(); ++unit) {
    const GpuTexture& t = *bound[unit].texture;
    t.Bind(static_cast<int>(unit));
    glUniform1i(program.Uniform(bound[unit].name), static_cast<GLint>(unit));
    if (bound[unit].name == "_MainTex") {
      // A 256 x 128 texture gives 1/256, 1/128, 256, 128, so a shader can step by whole pixels.
      glUniform4f(program.Uniform("_MainTex_TexelSize"), 1.0f / static_cast<float>(t.width()),
                  1.0f / static_cast<float>(t.height()), static_cast<float>(t.width()),
                  static_cast<float>(t.height()));
    }
  }
  // Later code that binds a texture without choosing a unit then works on unit 0, not on the last
  // one used here.
  glActiveTexture(GL_TEXTURE0);

  SetBlend(shader.blend);
  // The flag travels as a float so that a material property can override it; any value other than
  // zero turns depth writes on.
  const bool zWrite =
      MaterialFloat(material, shader.zWriteProperty, shader.zWrite ? 1.0f : 0.0f) != 0;
  glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
  if (shader.zTest == CompareFunction::Disabled || shader.zTest == CompareFunction::Always) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(Compare(shader.zTest));
  }
  // The enum's number goes through a float in the same way. Anything that is neither Off nor Front
  // culls back faces.
  const int cull = static_cast<int>(
      MaterialFloat(material, shader.cullProperty, static_cast<float>(shader.cull)));
  if (cull == static_cast<int>(engine::CullMode::Off)) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(cull == static_cast<int>(engine::CullMode::Front) ? GL_FRONT : GL_BACK);
  }
  const engine::StencilState& s = shader.stencil;
  // A material stores the comparison as the number of a CompareFunction value, so renumbering that
  // enum would change what existing materials do.
  const auto comp = static_cast<CompareFunction>(static_cast<int>(
      MaterialFloat(material, s.compProperty, static_cast<float>(static_cast<int>(s.comp)))));
  if (!s.enabled || comp == CompareFunction::Disabled) {
    glDisable(GL_STENCIL_TEST);
  } else {
    const int ref =
        static_cast<int>(MaterialFloat(material, s.refProperty, static_cast<float>(s.ref)));
    glEnable(GL_STENCIL_TEST);
    // The read mask applies to both sides of the comparison: with ref 5 and mask 3, the stored
    // value's low two bits are compared with 1.
    glStencilFunc(Compare(comp), ref, static_cast<GLuint>(s.readMask));
    glStencilMask(static_cast<GLuint>(s.writeMask));
    // GL takes the operations in this order: stencil test failed, depth test failed, both passed.
    glStencilOp(Op(s.fail), Op(s.zFail), Op(s.pass));
  }
}

// To be called after drawing with Apply(). The write mask matters even with the test off, because
// glClear obeys it: a narrower mask left behind would clear only some stencil bits. Blending,
// culling and the depth mask are not touched here.
void CustomShaders::ResetState() {
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

void CustomShaders::Prune() {
  // Failed builds go the same way as working ones. A pointer that Program() returned for a removed
  // entry is no longer valid.
  std::erase_if(programs_, [](const auto& item) { return !item.second.shader; });
}

}  // namespace lumora::platform

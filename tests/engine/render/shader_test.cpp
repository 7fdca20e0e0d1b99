/*
 * Covers a shader asset from its description to the material that uses it. Problems() is checked
 * as a validation that needs no compiler, BuildShaderSources as the step that wraps the author's
 * lines in a generated preamble, and AuthorLineNumbers as the way back from compiler messages to
 * the author's own lines. The preamble's line count ties the last two together. The remaining
 * tests give shaders to materials, first in code and then from JSON, to settle whether the
 * shader's default or the material's own value wins.
 */
#include "engine/render/shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/render/material.h"

namespace lumora::engine {
namespace {

// The number fills the third member, and the three empty ones after it are for the other property
// types. A colour, for instance, goes into the fourth, as in the "_Tint" property further down.
ShaderProperty Float(std::string name, float value = 0) {
  return {std::move(name), ShaderPropertyType::Float, value, {}, {}, {}};
}

TEST(Shader, ProblemsAreFoundBeforeAnyCompiler) {
  struct Case {
    std::vector<std::string> fragment;
    std::vector<ShaderProperty> properties;
    int renderQueue;
    std::string problem;  // empty: none
  };
  // Shared by the cases about properties and queue, so that the one thing each of them gets wrong
  // is the sole source of a problem.
  const std::vector<std::string> ok = {"void main() { fragColor = vec4(1.0); }"};
  const Case cases[] = {
      {ok, {Float("_Fill"), Float("u_2")}, 2000, ""},
      {{}, {}, 2000, "has no fragment source"},
      {{"  ", ""}, {}, 2000, "has no fragment source"},
      {{"#version 300 es", ok[0]}, {}, 2000, "writes a #version line; the engine writes it"},
      {ok, {Float("2fast")}, 2000, "property 0: '2fast' is not a GLSL name"},
      {ok, {Float("gl_Fill")}, 2000, "property 0: 'gl_Fill' is not a GLSL name"},
      {ok, {Float("my-value")}, 2000, "property 0: 'my-value' is not a GLSL name"},
      {ok, {Float("_Time")}, 2000, "property '_Time' is a built-in input"},
      {ok, {Float("_A"), Float("_A")}, 2000, "property '_A' is declared twice"},
      {ok, {}, 6000, "renderQueue 6000 is outside 0..5000"},
  };
  for (const Case& c : cases) {
    Shader shader;
    shader.fragment = c.fragment;
    shader.properties = c.properties;
    shader.renderQueue = c.renderQueue;
    const std::vector<std::string> problems = shader.Problems();
    if (c.problem.empty()) {
      // The message is evaluated only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      // Exactly one problem is expected: a single mistake must not be reported a second time under
      // another rule. It is an assertion because the next line reads the first element.
      ASSERT_EQ(problems.size(), 1u) << c.problem;
      EXPECT_EQ(problems[0], c.problem);
    }
  }
}

TEST(Shader, SourcesDeclareThePropertiesAndCountTheGeneratedLines) {
  Shader shader;
  shader.fragment = {"void main() {", "  fragColor = _Tint * _Amount;", "}"};
  shader.properties = {Float("_Amount", 1),
                       {"_Tint", ShaderPropertyType::Color, 0, Color::White(), {}, {}},
                       {"_Mask", ShaderPropertyType::Texture, 0, {}, {}, {}}};
  for (const ShaderUse use : {ShaderUse::Surface, ShaderUse::Sprite, ShaderUse::FullScreen}) {
    const ShaderSources s = BuildShaderSources(shader, use);
    // A search backwards from position 0 can match only at the start, so this means "begins with".
    // GLSL ES requires the version directive to come before everything else in the source.
    EXPECT_EQ(s.fragment.rfind("#version 300 es\n", 0), 0u);
    for (const char* declaration :
         {"uniform float _Amount;", "uniform vec4 _Tint;", "uniform sampler2D _Mask;",
          "uniform sampler2D _MainTex;", "out vec4 fragColor;", "in vec2 v_uv;"}) {
      EXPECT_NE(s.fragment.find(declaration), std::string::npos) << declaration;
    }
    // The author's first line comes right after the counted preamble.
    std::size_t at = 0;
    // Each turn moves just past the next line break, so after as many turns as there are preamble
    // lines the position is the start of the author's first line. A count that is off by one would
    // land elsewhere and fail the comparison of those 13 characters.
    for (int line = 0; line < s.fragmentPreambleLines; ++line) at = s.fragment.find('\n', at) + 1;
    EXPECT_EQ(s.fragment.compare(at, 13, "void main() {"), 0);
  }
  // A _MainTex property is declared once, as the property.
  shader.properties.push_back({"_MainTex", ShaderPropertyType::Texture, 0, {}, {}, {}});
  const std::string fragment = BuildShaderSources(shader, ShaderUse::Surface).fragment;
  // The first and the last match being at the same place means there is no second declaration,
  // which would clash with the first.
  EXPECT_EQ(fragment.find("sampler2D _MainTex;"), fragment.rfind("sampler2D _MainTex;"));
}

TEST(Shader, OnlySurfacesTakeTheAuthorsVertexStage) {
  Shader shader;
  shader.fragment = {"void main() { fragColor = v_color; }"};
  // The factor 2.0 serves as a marker: finding it in the built source shows that the author's
  // stage was used, and for a sprite it must be absent even though the shader supplies one.
  shader.vertex = {"void main() { gl_Position = vec4(a_position * 2.0, 1.0); }"};
  EXPECT_NE(BuildShaderSources(shader, ShaderUse::Surface).vertex.find("a_position * 2.0"),
            std::string::npos);
  EXPECT_EQ(BuildShaderSources(shader, ShaderUse::Sprite).vertex.find("a_position * 2.0"),
            std::string::npos);
}

TEST(Shader, CompilerLinesAreGivenInTheAuthorsNumbers) {
  // With a preamble of 23 lines, 25 becomes 25 - 23 = 2 and 26 becomes 3. Every line of a longer
  // message is converted, while the column in brackets is left alone.
  EXPECT_EQ(AuthorLineNumbers("0:25(7): error: `nope' undeclared\n0:26(1): error: x", 23),
            "line 2(7): error: `nope' undeclared\nline 3(1): error: x");
  // Another layout of compiler message, where the location follows a prefix that must survive: 30
  // - 23 = 7.
  EXPECT_EQ(AuthorLineNumbers("ERROR: 0:30: 'x' : syntax error", 23),
            "ERROR: line 7: 'x' : syntax error");
  EXPECT_EQ(AuthorLineNumbers("no location here", 23), "no location here");
}

TEST(Shader, AMaterialTakesItsShadersDefaultsAndQueue) {
  FrameRunner runner;
  Shader& shader = runner.world().assets().Create<Shader>("fx/ring");
  shader.properties = {Float("_RecordValue", 0.25f),
                       Float("_Glow", 2),
                       {"_Color", ShaderPropertyType::Color, 0, {1, 0, 0, 1}, {}, {}}};
  shader.renderQueue = 3100;
  Material& material = runner.world().assets().Create<Material>();
  // Set before the shader is assigned, so that the shader's default of 2 meets a value already
  // there. "_RecordValue" is left unset and has to come out as the default of 0.25.
  material.SetFloat("_Glow", 5);
  material.SetShader(&shader);
  EXPECT_EQ(material.color(), (Color{1, 0, 0, 1}));  // the white every material starts with yields
  Material& tinted = runner.world().assets().Create<Material>();
  // Unlike the starting white, a colour that was set explicitly holds against the shader's red
  // default.
  tinted.SetColor({0, 1, 0, 1});
  tinted.SetShader(&shader);
  EXPECT_EQ(tinted.color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(material.renderQueue, 3100);
  EXPECT_TRUE(material.isTransparent());
  EXPECT_FLOAT_EQ(material.GetFloat("_RecordValue"), 0.25f);
  EXPECT_FLOAT_EQ(material.GetFloat("_Glow"), 5);  // its own value stays
  const auto copy = material.Clone();
  EXPECT_EQ(copy->shaderAsset.Get(), &shader);
}

TEST(Shader, AuthoredShadersAndMaterialsLoadTogether) {
  FrameRunner runner;
  World& world = runner.world();
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  // Has to exist before the assets are loaded, since the complaint about "fx/bad" is found in the
  // log and not among the returned errors.
  LogCapture logs(world.log());
  // The set mixes good files with two kinds of bad ones. "fx/bad" can be read but breaks a shader
  // rule, so it is only logged; "fx/wrong" has a value that cannot be read, so it becomes the
  // single load error. Neither may keep the other files from loading.
  const std::vector<ContentFile> files = {
      {"fx/threshold.asset.json", R"({"type": "Shader", "address": "fx/threshold", "fields": {
        "use": "FullScreen", "blend": "Alpha", "zWrite": false, "zTest": "Always",
        "stencil": {"enabled": true, "ref": 1, "comp": "NotEqual", "compProperty": "_StencilComp"},
        "properties": [{"name": "_Threshold", "type": "Float", "float": 0.5},
                       {"name": "_Dark", "type": "Color", "color": "#102040"},
                       {"name": "_Offset", "type": "Vector", "vector": [1, 2, 3, 4]}],
        "fragment": ["void main() {", "  fragColor = texture(_MainTex, v_uv);", "}"]}})"},
      {"fx/threshold-material.asset.json", R"({"type": "Material", "address": "fx/threshold-m",
        "fields": {"shaderAsset": {"asset": "fx/threshold"}, "floats": [{"name": "_Threshold", "value": 0.7}],
                   "vectors": [{"name": "_Offset", "value": {"x": 9}}]}})"},
      {"fx/queued-material.asset.json", R"({"type": "Material", "address": "fx/queued",
        "fields": {"shaderAsset": {"asset": "fx/threshold"}, "renderQueue": 1990}})"},
      {"fx/bad.asset.json", R"({"type": "Shader", "address": "fx/bad", "fields": {
        "properties": [{"name": "_A"}, {"name": "_A"}], "fragment": ["void main() {}"]}})"},
      {"fx/wrong.asset.json", R"({"type": "Shader", "address": "fx/wrong", "fields": {
        "blend": "Sometimes"}})"},
  };
  const std::vector<std::string> errors = LoadAssets(files, registry, world.assets());
  ASSERT_EQ(errors.size(), 1u) << errors[0] << "\n" << errors.back();
  // The message has to begin with the file and the path inside its JSON, so that an author can
  // find the field.
  EXPECT_EQ(errors[0].rfind("fx/wrong.asset.json: $.fields.blend: no BlendMode", 0), 0u)
      << errors[0];
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Shader 'fx/bad': property '_A' is declared twice"));

  auto* shader = dynamic_cast<Shader*>(world.assets().Find("fx/threshold"));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->use, ShaderUse::FullScreen);
  EXPECT_EQ(shader->stencil.comp, CompareFunction::NotEqual);
  EXPECT_EQ(shader->stencil.compProperty, "_StencilComp");
  ASSERT_EQ(shader->properties.size(), 3u);
  // The hex pairs 10, 20 and 40 are 16, 32 and 64, and alpha is 1 when it is not written.
  EXPECT_EQ(shader->properties[1].colorValue, (Color{16 / 255.0f, 32 / 255.0f, 64 / 255.0f, 1}));
  auto* material = dynamic_cast<Material*>(world.assets().Find("fx/threshold-m"));
  ASSERT_NE(material, nullptr);
  EXPECT_FLOAT_EQ(material->GetFloat("_Threshold"), 0.7f);
  // The material wrote only x. Its vector replaces the shader's {1, 2, 3, 4} as a whole, so the
  // other parts are 0 and not 2, 3 and 4.
  EXPECT_EQ(material->GetVector("_Offset"), (Vector4{9, 0, 0, 0}));
  // The material file does not mention this property, so the lookup yields the shader's default.
  EXPECT_EQ(material->GetColor("_Dark"), shader->properties[1].colorValue);
  EXPECT_EQ(material->renderQueue, 2000);  // the shader's queue
  // A queue written in the material's own file wins over the one its shader would give.
  EXPECT_EQ(dynamic_cast<Material*>(world.assets().Find("fx/queued"))->renderQueue, 1990);
}

}  // namespace
}  // namespace lumora::engine

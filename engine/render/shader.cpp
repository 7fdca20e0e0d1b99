/*
 * Turns a shader asset into complete GLSL ES 3.00 sources for one use, and translates compiler
 * messages back to the author's lines. BuildShaderSources puts the header, inputs, uniforms and
 * varyings before the author's code and counts those generated lines; AuthorLineNumbers later
 * subtracts that count, so the two must agree. Problems inspects the asset without a compiler, and
 * OnEnable only logs what it finds. The Describe functions bind content field names to members.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <regex>
#include <set>

#include "engine/content/type_builder.h"
#include "engine/core/log.h"

namespace lumora::engine {
namespace {

// Uniforms every use declares; a property may not take these names.
constexpr const char* kBuiltIns[] = {
    "_ObjectToWorld", "_WorldToView", "_Projection",        "_NormalMatrix", "_Time",
    "_ScreenParams",  "_MainTex_ST",  "_MainTex_TexelSize", "_ClipToWorld"};

// "_Color2" passes, while "2Color" and "my-tex" fail; the "gl_" prefix is reserved by GLSL. The
// casts to unsigned char matter because the character tests are undefined for negative values.
bool IsGlslName(const std::string& name) {
  if (name.empty() || name.rfind("gl_", 0) == 0) return false;
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Color and Vector differ only in how they are authored; in GLSL both are four floats.
const char* GlslType(ShaderPropertyType type) {
  switch (type) {
    case ShaderPropertyType::Float:
      return "float";
    case ShaderPropertyType::Texture:
      return "sampler2D";
    case ShaderPropertyType::Color:
    case ShaderPropertyType::Vector:
      break;
  }
  return "vec4";
}

// The same text goes into both stages, so either may read any of these inputs.
std::string Uniforms(const Shader& shader) {
  std::string out =
      "uniform vec4 _Time;\n"          // seconds, seconds / 20, sin, cos
      "uniform vec4 _ScreenParams;\n"  // target width, height, 1 / width, 1 / height
      "uniform vec4 _MainTex_ST;\n"    // texture scale xy, offset zw
      "uniform vec4 _MainTex_TexelSize;\n"
      "uniform vec3 _LightDirection;\n"  // towards the scene's main light, world space
      "uniform vec3 _LightColor;\n"      // its colour times its intensity (black: none)
      "uniform vec3 _AmbientColor;\n"
      "uniform vec3 _CameraPosition;\n";  // world space
  // An author may list _MainTex as a property to give it a default; the loop below then declares
  // it, and a second declaration here would not compile.
  if (!shader.FindProperty("_MainTex")) out += "uniform sampler2D _MainTex;\n";
  for (const ShaderProperty& p : shader.properties) {
    out += std::string("uniform ") + GlslType(p.type) + " " + p.name + ";\n";
  }
  return out;
}

// Counts newlines, so it is right only for text whose last line also ends in one, as the generated
// heads do.
int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// GLSL requires #version to come first. The fragment stage has no default float precision, and
// using the same precisions in both stages keeps their shared uniforms matching.
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

}  // namespace

// The pointer refers into `properties`, so it is valid only until that vector changes; null means
// no such name.
const ShaderProperty* Shader::FindProperty(const std::string& name) const {
  for (const ShaderProperty& p : properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::vector<std::string> Shader::Problems() const {
  std::vector<std::string> problems;
  // True for an empty list as well as for lines holding only spaces and tabs.
  if (std::all_of(fragment.begin(), fragment.end(),
                  [](const std::string& l) { return l.find_first_not_of(" \t") == l.npos; })) {
    problems.push_back("has no fragment source");
  }
  for (const auto* stage : {&fragment, &vertex}) {
    for (const std::string& line : *stage) {
      if (line.find("#version") != std::string::npos) {
        problems.push_back("writes a #version line; the engine writes it");
        // Leaves only the inner loop, so each stage reports this at most once.
        break;
      }
    }
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const std::string& name = properties[i].name;
    // The chain reports at most one problem per property, and only names passing the first two
    // tests enter `seen`. Two empty names are therefore both reported as invalid, not as
    // duplicates; the zero-based index tells them apart.
    if (!IsGlslName(name)) {
      problems.push_back("property " + std::to_string(i) + ": '" + name + "' is not a GLSL name");
    } else if (std::find(std::begin(kBuiltIns), std::end(kBuiltIns), name) != std::end(kBuiltIns)) {
      problems.push_back("property '" + name + "' is a built-in input");
    } else if (!seen.insert(name).second) {
      problems.push_back("property '" + name + "' is declared twice");
    }
  }
  if (renderQueue < 0 || renderQueue > 5000) {
    problems.push_back("renderQueue " + std::to_string(renderQueue) + " is outside 0..5000");
  }
  // Stencil values are limited to 8 bits; 0 and 255 themselves are accepted.
  for (const auto& [what, value] : {std::pair{"stencil ref", stencil.ref},
                                    {"stencil readMask", stencil.readMask},
                                    {"stencil writeMask", stencil.writeMask}}) {
    if (value < 0 || value > 255) {
      problems.push_back(std::string(what) + " " + std::to_string(value) + " is outside 0..255");
    }
  }
  return problems;
}

void Shader::OnEnable() {
  for (const std::string& problem : Problems()) log().Error("Shader '" + name() + "': " + problem);
}

ShaderSources BuildShaderSources(const Shader& shader, ShaderUse use) {
  const std::string uniforms = Uniforms(shader);
  std::string vertexHead = kHeader;
  std::string vertexMain;
  std::string varyings;
  switch (use) {
    case ShaderUse::Surface:
      vertexHead +=
          "layout(location = 0) in vec3 a_position;\n"
          "layout(location = 1) in vec3 a_normal;\n"
          "layout(location = 2) in vec2 a_uv;\n"
          "layout(location = 3) in vec4 a_color;\n"
          "uniform mat4 _ObjectToWorld;\nuniform mat4 _WorldToView;\nuniform mat4 _Projection;\n"
          "uniform mat3 _NormalMatrix;\n";
      varyings = "vec2 v_uv;\nvec4 v_color;\nvec3 v_normal;\nvec3 v_worldPos;\n";
      // Normals are normalised again because a scaled object's matrix changes their length. A
      // texture coordinate of 0.25 with scale 2 and offset 0.5 becomes 1.0.
      vertexMain =
          "void main() {\n"
          "  vec4 world = _ObjectToWorld * vec4(a_position, 1.0);\n"
          "  v_worldPos = world.xyz;\n"
          "  v_normal = normalize(_NormalMatrix * a_normal);\n"
          "  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;\n"
          "  v_color = a_color;\n"
          "  gl_Position = _Projection * (_WorldToView * world);\n"
          "}\n";
      break;
    case ShaderUse::Sprite:
      vertexHead +=
          "layout(location = 0) in vec2 a_position;\n"
          "layout(location = 1) in vec2 a_uv;\n"
          "layout(location = 2) in vec4 a_color;\n"
          "layout(location = 4) in float a_depth;\n"
          "uniform mat4 _Projection;\n";
      varyings = "vec2 v_uv;\nvec4 v_color;\n";
      // Positions go straight to the projection, so they must already be in the space it expects.
      // _MainTex_ST is declared but not applied to the coordinates here.
      vertexMain =
          "void main() {\n"
          "  v_uv = a_uv;\n"
          "  v_color = a_color;\n"
          "  gl_Position = _Projection * vec4(a_position, a_depth, 1.0);\n"
          "}\n";
      break;
    // Needs no vertex attributes, just a draw of three vertices. Their corners are (-1,-1), (3,-1)
    // and (-1,3), with v_uv (0,0), (2,0) and (0,2), so the visible part spans exactly 0 to 1.
    case ShaderUse::FullScreen:
      vertexHead += "uniform mat4 _ClipToWorld;\n";
      varyings = "vec2 v_uv;\nvec3 v_viewDir;\n";
      // One triangle over the whole target; v_viewDir is the world direction through the
      // pixel (for skies).
      vertexMain =
          "void main() {\n"
          "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
          "  v_uv = p * 0.5 + 0.5;\n"
          "  v_viewDir = (_ClipToWorld * vec4(p, 1.0, 1.0)).xyz;\n"
          "  gl_Position = vec4(p, 0.0, 1.0);\n"
          "}\n";
      break;
  }
  // Writes the varyings once per stage from one list, so names and types cannot drift apart: "vec2
  // v_uv;" becomes "out vec2 v_uv;" and "in vec2 v_uv;". Every entry must end in a newline, since
  // the loop advances by finding it.
  auto declare = [&](const char* qualifier) {
    std::string out;
    std::size_t start = 0;
    while (start < varyings.size()) {
      const std::size_t end = varyings.find('\n', start);
      out += std::string(qualifier) + " " + varyings.substr(start, end - start) + "\n";
      start = end + 1;
    }
    return out;
  };
  ShaderSources sources;
  vertexHead += uniforms + declare("out");
  // Counted once the head is complete; anything added to it afterwards would shift the author's
  // line numbers.
  sources.vertexPreambleLines = CountLines(vertexHead);
  // Author vertex code is used for surfaces only; other uses keep the generated main, whose inputs
  // differ.
  const bool ownVertex = use == ShaderUse::Surface && !shader.vertex.empty();
  sources.vertex = vertexHead + (ownVertex ? Join(shader.vertex) : vertexMain);
  // Starts again from the header rather than from vertexHead, so attributes and the per-use
  // matrices stay out of the fragment stage. GLSL ES 3.00 has no gl_FragColor, hence the declared
  // output.
  const std::string fragmentHead =
      std::string(kHeader) + uniforms + declare("in") + "out vec4 fragColor;\n";
  sources.fragmentPreambleLines = CountLines(fragmentHead);
  sources.fragment = fragmentHead + Join(shader.fragment);
  return sources;
}

std::string AuthorLineNumbers(const std::string& log, int preambleLines) {
  static const std::regex kLocation(R"(\b0:(\d+)([(:]))");
  std::string out;
  auto last = log.cbegin();
  for (std::sregex_iterator it(log.begin(), log.end(), kLocation), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(last, m[0].first);
    const int line = std::stoi(m[1].str()) - preambleLines;
    out += "line " + std::to_string(std::max(line, 1)) + m[2].str();
    last = m[0].second;
  }
  out.append(last, log.cend());
  return out;
}

// The value keys drop the members' "Value" suffix: "float" fills floatValue. Which value counts
// depends on `type`.
void ShaderProperty::Describe(TypeBuilder<ShaderProperty>& t) {
  t.field("name", &ShaderProperty::name)
      .field("type", &ShaderProperty::type)
      .field("float", &ShaderProperty::floatValue)
      .field("color", &ShaderProperty::colorValue)
      .field("vector", &ShaderProperty::vectorValue)
      .field("texture", &ShaderProperty::textureValue);
}

void StencilState::Describe(TypeBuilder<StencilState>& t) {
  t.field("enabled", &StencilState::enabled)
      .field("ref", &StencilState::ref)
      .field("readMask", &StencilState::readMask)
      .field("writeMask", &StencilState::writeMask)
      .field("comp", &StencilState::comp)
      .field("pass", &StencilState::pass)
      .field("fail", &StencilState::fail)
      .field("zFail", &StencilState::zFail)
      .field("refProperty", &StencilState::refProperty)
      .field("compProperty", &StencilState::compProperty);
}

void Shader::Describe(TypeBuilder<Shader>& t) {
  t.field("fragment", &Shader::fragment)
      .field("vertex", &Shader::vertex)
      .field("properties", &Shader::properties)
      .field("blend", &Shader::blend)
      .field("zWrite", &Shader::zWrite)
      .field("zWriteProperty", &Shader::zWriteProperty)
      .field("zTest", &Shader::zTest)
      .field("cull", &Shader::cull)
      .field("cullProperty", &Shader::cullProperty)
      .field("stencil", &Shader::stencil)
      .field("renderQueue", &Shader::renderQueue)
      .field("use", &Shader::use);
}

}  // namespace lumora::engine

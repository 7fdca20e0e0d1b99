#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
class Material;

enum class ShaderPropertyType { Float, Color, Vector, Texture };

// A named input of a shader and its value when a material does not set it.
struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  float floatValue = 0;
  Color colorValue = Color::White();
  Vector4 vectorValue;
  Ref<Texture> textureValue;  // none: a texture of colorValue (white unless authored)
  static void Describe(TypeBuilder<ShaderProperty>& t);
};

enum class BlendMode {
  Off,            // opaque: replaces what is there
  Alpha,          // src·a + dst·(1 − a)
  Premultiplied,  // src + dst·(1 − a)
  Additive,       // src·a + dst
  Multiply,       // src · dst
};

// The values of the usual compare-function enumeration, so that a material float such as
// "_StencilComp" = 6 (NotEqual) or 8 (Always) selects them.
enum class CompareFunction {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};

enum class StencilOp { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert };
enum class CullMode { Off, Front, Back };

// Stencil test and writes. A value may instead come from a material float named by the
// matching *Property field ("_StencilComp", "_StencilRef"), so one shader serves the masks
// and the surfaces drawn inside or outside them.
struct StencilState {
  bool enabled = false;
  int ref = 0;
  int readMask = 255;
  int writeMask = 255;
  CompareFunction comp = CompareFunction::Always;
  StencilOp pass = StencilOp::Keep;
  StencilOp fail = StencilOp::Keep;
  StencilOp zFail = StencilOp::Keep;
  std::string refProperty;
  std::string compProperty;
  static void Describe(TypeBuilder<StencilState>& t);
};

// What the shader is drawn for; each use gets its own generated declarations (see
// ShaderSources). Surface: meshes; Sprite: UI graphics, particles, lines and trails;
// FullScreen: a camera's post-processing pass or a skybox.
enum class ShaderUse { Surface, Sprite, FullScreen };

// A custom GLSL ES 3.00 shader as content: the fragment stage's source (and optionally the
// vertex stage's, for surfaces) as lines, the named properties that materials set, and the
// fixed-function state it draws with. The engine writes the "#version" line, the properties'
// uniforms, the built-in inputs and the output, so the source holds functions and main().
class Shader : public DataAsset {
 public:
  std::vector<std::string> fragment;
  std::vector<std::string> vertex;  // empty: the built-in vertex stage
  std::vector<ShaderProperty> properties;
  BlendMode blend = BlendMode::Off;
  bool zWrite = true;
  std::string zWriteProperty;  // a material float that overrides zWrite (0 off, else on)
  CompareFunction zTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
  std::string cullProperty;  // a material float: 0 off, 1 front, 2 back
  StencilState stencil;
  int renderQueue = 2000;
  // What the shader is written for: `lumora-content validate` compiles it for this use.
  ShaderUse use = ShaderUse::Surface;

  const ShaderProperty* FindProperty(const std::string& name) const;
  // What is wrong with the asset before any compiler sees it: empty or misnamed properties,
  // duplicates, a "#version" line, no fragment source. Empty when it is fine.
  std::vector<std::string> Problems() const;

  // Logs each problem as "Shader 'name': problem" when the asset loads.
  void OnEnable() override;
  static void Describe(TypeBuilder<Shader>& t);
};

// The sources a GPU compiles for a shader in one use, and how many generated lines precede
// the author's, so a compiler's line numbers can be given in the author's terms.
struct ShaderSources {
  std::string vertex;
  std::string fragment;
  int vertexPreambleLines = 0;
  int fragmentPreambleLines = 0;
};
ShaderSources BuildShaderSources(const Shader& shader, ShaderUse use);

// A compiler log with its "0:LINE" locations moved back by `preambleLines`, so they count
// the author's lines from 1.
std::string AuthorLineNumbers(const std::string& log, int preambleLines);

}  // namespace lumora::engine

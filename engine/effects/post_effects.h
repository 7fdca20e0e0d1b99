#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A full-screen step applied to what a camera drew. The enabled post effects on a camera's
// object form its stack, applied in component order before the picture reaches the camera's
// target; a camera without any draws straight into its target.
class PostEffect : public Component {
 public:
  static void Describe(TypeBuilder<PostEffect>& t);
};

// Colour correction: lift raises the blacks, gamma bends the midtones, gain scales the
// whites (per channel, 0 / 1 / 1 leave the picture as it is); then brightness, contrast
// (about mid grey) and saturation multiply (1 leaves it). A look-up table, if given, maps the
// result last: a strip of N tiles of N × N (width N², height N), red across a tile, green up
// it, blue from tile to tile, blended in by lutContribution.
class ColorGrading : public PostEffect {
 public:
  Color lift{0, 0, 0, 1};
  Color gamma{1, 1, 1, 1};
  Color gain{1, 1, 1, 1};
  float brightness = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;
  Ref<Texture> lut;
  float lutContribution = 1.0f;

  void SetBrightness(float v) { brightness = v; }
  void SetContrast(float v) { contrast = v; }
  void SetSaturation(float v) { saturation = v; }
  static void Describe(TypeBuilder<ColorGrading>& t);
};

// Darkens (or tints) towards the edges: nothing inside radius × (1 − smoothness) from the
// centre, `intensity` of `color` from radius on (distances: 1 at the middle of an edge).
class Vignette : public PostEffect {
 public:
  float intensity = 0.45f;
  float radius = 1.0f;
  float smoothness = 0.5f;
  Color color = Color::Black();
  Vector2 center{0.5f, 0.5f};

  void SetIntensity(float v) { intensity = v; }
  void SetRadius(float v) { radius = v; }
  void SetColor(Color c) { color = c; }
  static void Describe(TypeBuilder<Vignette>& t);
};

// A glow around bright parts: what is brighter than `threshold` (with a soft knee) is
// blurred over `iterations` halvings of the picture and added back, tinted, times intensity.
class Bloom : public PostEffect {
 public:
  float threshold = 0.8f;
  float softKnee = 0.5f;
  float intensity = 1.0f;
  int iterations = 4;
  Color tint = Color::White();

  void SetIntensity(float v) { intensity = v; }
  static void Describe(TypeBuilder<Bloom>& t);
};

// A full-screen pass through a material with a shader asset: its fragment stage reads the
// picture so far as _MainTex at v_uv and writes the new one (a manga or threshold filter).
class CustomPostPass : public PostEffect {
 public:
  Ref<Material> material;
  static void Describe(TypeBuilder<CustomPostPass>& t);
};

}  // namespace lumora::engine

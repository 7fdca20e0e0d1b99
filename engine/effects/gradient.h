#pragma once

#include <vector>

#include "engine/math/color.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

struct GradientColorKey {
  Color color = Color::White();
  float time = 0;  // 0..1
  static void Describe(TypeBuilder<GradientColorKey>& t);
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
  static void Describe(TypeBuilder<GradientAlphaKey>& t);
};

// Colour over 0..1 (a particle's life, a line's length): colour and alpha keys blend
// linearly between their neighbours and hold their value past the outermost key. No colour
// keys read white, no alpha keys opaque. Keys may be authored in any order.
struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  static Gradient Constant(Color color);
  static Gradient Between(Color from, Color to);

  Color Evaluate(float time) const;
  bool empty() const { return colorKeys.empty() && alphaKeys.empty(); }

  static void Describe(TypeBuilder<Gradient>& t);
};

}  // namespace lumora::engine

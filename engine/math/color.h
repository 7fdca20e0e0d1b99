/*
 * A four-float colour value whose operations treat the channels independently, alpha included, and
 * leave results unclamped.
 */
#pragma once

#include "engine/math/mathf.h"

namespace lumora::engine {

// Linear RGBA, each channel nominally 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  // The colour channels are black too, so halfway from Clear to White is {0.5, 0.5, 0.5, 0.5}, not
  // faded white.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Clamp01(t)); }
  // Beyond 0..1 it extrapolates: 0.2 to 0.6 at t = 3 gives 1.4.
  static Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace lumora::engine

#pragma once

#include "engine/math/color.h"

namespace lumora::engine {

class Material;

// The built-in gradient sky: `_SkyColor` overhead, `_HorizonColor` level with the eye,
// `_GroundColor` straight down, blended by height to the power 1 / `_Exponent`. The renderer's
// shader and the ambient light below read the same defaults.
struct GradientSky {
  static constexpr Color kSkyColor{0.25f, 0.45f, 0.8f, 1};
  static constexpr Color kHorizonColor{0.85f, 0.9f, 0.95f, 1};
  static constexpr Color kGroundColor{0.35f, 0.33f, 0.3f, 1};
  static constexpr float kExponent = 1.5f;
};

// The ambient light a sky gives: the average of its colour over every direction, opaque.
// A gradient sky's is worked out from its three colours; a panorama gives its `_Tint` times
// `_Exposure` (its picture is not averaged); any other material, or one with a shader asset,
// its "_Color"; no material, `skyColor`.
Color SkyAmbient(const Material* sky, Color skyColor);

}  // namespace lumora::engine

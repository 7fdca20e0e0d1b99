#include "engine/render/sky_ambient.h"

#include <algorithm>

#include "engine/render/material.h"

namespace lumora::engine {
namespace {

Color Opaque(Color c) { return {c.r, c.g, c.b, 1}; }

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

Color ColorOr(const Material& material, const char* name, Color fallback) {
  return material.HasProperty(name) ? material.GetColor(name) : fallback;
}

Color GradientAverage(const Material& sky) {
  const Color top = ColorOr(sky, "_SkyColor", GradientSky::kSkyColor);
  const Color horizon = ColorOr(sky, "_HorizonColor", GradientSky::kHorizonColor);
  const Color ground = ColorOr(sky, "_GroundColor", GradientSky::kGroundColor);
  const float exponent =
      sky.HasProperty("_Exponent") ? sky.GetFloat("_Exponent") : GradientSky::kExponent;
  // Over all directions the height y is spread evenly on [-1, 1], and the mean of y^(1/e)
  // on [0, 1] is e / (e + 1): that much of each half leans away from the horizon colour.
  // An exponent of 0 or below leaves the horizon colour everywhere, as the shader does.
  const float e = std::max(exponent, 0.0f);
  const float w = e / (e + 1);
  const auto mix = [&](float h, float s, float g) { return h * (1 - w) + (s + g) * w * 0.5f; };
  return {mix(horizon.r, top.r, ground.r), mix(horizon.g, top.g, ground.g),
          mix(horizon.b, top.b, ground.b), 1};
}

}  // namespace

Color SkyAmbient(const Material* sky, Color skyColor) {
  if (!sky) return Opaque(skyColor);
  if (!sky->shaderAsset) {
    if (sky->shader == "Skybox/Gradient") return GradientAverage(*sky);
    if (sky->shader == "Skybox/Panoramic") {
      const float exposure = sky->HasProperty("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f;
      return Scaled(ColorOr(*sky, "_Tint", Color::White()), exposure);
    }
  }
  return Opaque(sky->color());
}

}  // namespace lumora::engine

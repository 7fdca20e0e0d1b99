#pragma once

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/material.h"

namespace lumora::engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Where the scene's ambient light comes from.
enum class AmbientMode {
  Flat,    // `ambientLight` as it stands
  Skybox,  // the sky's light as of the last RefreshEnvironmentLighting, times ambientIntensity
};

// Scene-wide lighting values: ambient light, fog and sky. A world global
// (world.Global<RenderSettings>()).
struct RenderSettings {
  static constexpr Color kDefaultSkyColor{0.36f, 0.45f, 0.58f, 1.0f};

  AmbientMode ambientMode = AmbientMode::Flat;
  Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  // Scales the light taken from the sky; read every frame, so it needs no refresh.
  float ambientIntensity = 1.0f;

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // Cameras that clear to the skybox clear to this material's "_Color", or to skyColor
  // without one. A flat colour: the sky is not drawn as a textured dome.
  Ref<Material> skybox;
  Color skyColor = kDefaultSkyColor;

  Color skyboxClearColor() const { return skybox ? skybox->color() : skyColor; }

  // Takes the light of the sky as it is now (the skybox material's colours, or skyColor) for
  // the sky-lit ambient. Changing the sky alone leaves the lighting as it was: a scene swaps
  // its sky and then refreshes once, when the new look is ready.
  void RefreshEnvironmentLighting();
  // The ambient light surfaces get this frame.
  Color ambient() const;

 private:
  Color skyLight_ = kDefaultSkyColor;
};

}  // namespace lumora::engine

#pragma once

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/material.h"

namespace lumora::engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide lighting values: ambient light, fog and sky. A world global
// (world.Global<RenderSettings>()).
struct RenderSettings {
  Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // Cameras that clear to the skybox clear to this material's "_Color", or to skyColor
  // without one. A flat colour: the sky is not drawn as a textured dome.
  Ref<Material> skybox;
  Color skyColor{0.36f, 0.45f, 0.58f, 1.0f};

  Color skyboxClearColor() const { return skybox ? skybox->color() : skyColor; }
};

}  // namespace lumora::engine

#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

enum class LightType { Directional, Point, Spot };

// A light source. The renderer lights "Lit" materials with the brightest enabled
// directional light, shining along its object's forward axis; point and spot lights are
// kept for content but not drawn.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Light>& t);
};

}  // namespace lumora::engine

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Draws a sprite in the world, in its object's XY plane facing -z, sized by the sprite's
// pixels per unit and placed by its pivot. Sprites blend: they draw after opaque geometry,
// by sorting order, then farthest first.
class SpriteRenderer : public Component {
 public:
  Ref<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
  // Optional; without one the sprite draws unlit.
  Ref<Material> sharedMaterial;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace lumora::engine

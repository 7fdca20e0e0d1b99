#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Hands the globe material its land map. The map ships as a catalog picture, whose texture
// has no key of its own for a material to name, so the texture is taken from the sprite.
class GlobeLandMask : public engine::Component {
 public:
  engine::Ref<engine::Material> material;
  std::string property = "_LandMask";
  engine::Ref<engine::Sprite> landMask;

  void Awake() override;

  static void Describe(engine::TypeBuilder<GlobeLandMask>& t);
};

}  // namespace lumora

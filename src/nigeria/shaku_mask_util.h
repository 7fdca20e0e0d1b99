#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Keeps a sprite's shadow and its mask in step with the sprite: the same picture and flip,
// the helper's own object mirrored with the shadow, and the mask shown only while the
// sprite's object is active. The mask is a sprite renderer drawn as the cut-out.
class ShakuMaskUtil : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRendererTarget;
  engine::Ref<engine::SpriteRenderer> spriteRendererShadow;
  engine::Ref<engine::SpriteRenderer> spriteMask;

  static void Describe(engine::TypeBuilder<ShakuMaskUtil>& t);

 protected:
  void Update() override;
};

}  // namespace lumora

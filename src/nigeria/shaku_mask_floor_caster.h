#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Keeps a floor shadow the size of what casts it: its own local scale is the target's times
// 100 (the shadow sprite is authored at a hundredth of the caster's units).
class ShakuMaskFloorCaster : public engine::Component {
 public:
  static constexpr float kScale = 100.0f;
  engine::Ref<engine::SceneObject> transformTarget;

  static void Describe(engine::TypeBuilder<ShakuMaskFloorCaster>& t);

 protected:
  void Update() override;
};

}  // namespace lumora

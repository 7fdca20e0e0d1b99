#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/material.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The marker that shows where content would go: good colour where it may be placed, bad
// colour where not. The emission colours are authored but not applied.
class DoorPlacementPreview : public engine::Component {
 public:
  engine::Color goodColor{0.3f, 0.9f, 0.5f, 0.85f};
  engine::Color badColor{0.95f, 0.3f, 0.3f, 0.85f};
  engine::Color goodEmit;
  engine::Color badEmit;
  engine::Ref<engine::Material> doorPreviewMaterial;

  void SetGood();
  void SetBad();

  static void Describe(engine::TypeBuilder<DoorPlacementPreview>& t);
};

}  // namespace lumora

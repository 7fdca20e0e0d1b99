/*
 * Copies a target's local scale, multiplied by kScale, on every update; a target scale of 0.02
 * gives 2, and without a target the scale stays unchanged.
 */
#include "src/nigeria/shaku_mask_floor_caster.h"

#include "engine/content/type_builder.h"

namespace lumora {

void ShakuMaskFloorCaster::Update() {
  if (!transformTarget) return;
  transform().SetLocalScale(transformTarget->transform().localScale() * kScale);
}

void ShakuMaskFloorCaster::Describe(engine::TypeBuilder<ShakuMaskFloorCaster>& t) {
  t.field("transformTarget", &ShakuMaskFloorCaster::transformTarget);
}

}  // namespace lumora

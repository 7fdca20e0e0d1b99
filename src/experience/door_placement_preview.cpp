/*
 * Recolours one material to show whether a spot is acceptable. SetGood and SetBad write to the
 * same "_Color" property, so the last call decides what is seen, and without a material both do
 * nothing. No verdict is stored here.
 */
#include "src/experience/door_placement_preview.h"

#include "engine/content/type_builder.h"

namespace lumora {

void DoorPlacementPreview::SetGood() {
  if (doorPreviewMaterial) doorPreviewMaterial->SetColor("_Color", goodColor);
}

void DoorPlacementPreview::SetBad() {
  if (doorPreviewMaterial) doorPreviewMaterial->SetColor("_Color", badColor);
}

void DoorPlacementPreview::Describe(engine::TypeBuilder<DoorPlacementPreview>& t) {
  t.field("goodColor", &DoorPlacementPreview::goodColor)
      .field("badColor", &DoorPlacementPreview::badColor)
      .field("goodEmit", &DoorPlacementPreview::goodEmit)
      .field("badEmit", &DoorPlacementPreview::badEmit)
      .field("doorPreviewMaterial", &DoorPlacementPreview::doorPreviewMaterial)
      .method("SetGood", &DoorPlacementPreview::SetGood)
      .method("SetBad", &DoorPlacementPreview::SetBad);
}

}  // namespace lumora

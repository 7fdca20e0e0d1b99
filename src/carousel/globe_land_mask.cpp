/*
 * Once, on waking, the sprite's texture is set on the material under the name in `property`; if
 * either reference is unset, no texture is set.
 */
#include "src/carousel/globe_land_mask.h"

#include "engine/content/type_builder.h"

namespace lumora {

void GlobeLandMask::Awake() {
  if (material && landMask) material->SetTexture(property, landMask->texture);
}

void GlobeLandMask::Describe(engine::TypeBuilder<GlobeLandMask>& t) {
  t.field("material", &GlobeLandMask::material)
      .field("property", &GlobeLandMask::property)
      .field("landMask", &GlobeLandMask::landMask);
}

}  // namespace lumora

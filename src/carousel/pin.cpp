/*
 * Describes the pin's fields with AddressableLoaderBase as the base, not the direct parent
 * AddressableSpriteLoader; the inherited sprite fields are listed here by hand.
 */
#include "src/carousel/pin.h"

#include "engine/content/type_builder.h"

namespace lumora {

void Pin::Describe(engine::TypeBuilder<Pin>& t) {
  t.base<AddressableLoaderBase>()
      .field("targetSpriteRenderer", &Pin::targetSpriteRenderer)
      .field("targetImage", &Pin::targetImage)
      .field("defaultSprite", &Pin::defaultSprite)
      .field("data", &Pin::data)
      .field("icon", &Pin::icon)
      .field("cameraMain", &Pin::cameraMain);
}

}  // namespace lumora

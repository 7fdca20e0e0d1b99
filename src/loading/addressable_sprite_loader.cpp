/*
 * Fetches sprites by address and puts them on the configured targets. The public load calls start
 * RoutineLoadSprite, which obtains an operation and passes it to RoutineLoad; that waits for it
 * and ends in UpdateSprite or in an error log and a connection check. AddressableImage uses the
 * same path from Awake with its own address.
 */
#include "src/loading/addressable_sprite_loader.h"

#include "engine/content/type_builder.h"

#include "engine/core/log.h"

namespace lumora {

void AddressableSpriteLoader::LoadSpriteWithOnCompleted(const std::string& address,
                                                        CatalogCallback onCompleted) {
  StartRoutine(RoutineLoadSprite(address, std::move(onCompleted)));
}

void AddressableSpriteLoader::LoadSpriteWithOnCompleted(const engine::Ref<StringData>& addressData,
                                                        CatalogCallback onCompleted) {
  // Only this overload falls back to defaultSprite; the string overload passes even an empty
  // address on to the catalog.
  if (!addressData || addressData->Value.empty()) {
    UpdateSprite(defaultSprite);
    return;
  }
  LoadSpriteWithOnCompleted(addressData->Value, std::move(onCompleted));
}

engine::Routine AddressableSpriteLoader::RoutineLoadSprite(std::string address,
                                                           CatalogCallback onCompleted) {
  // Without a catalog the handle is an already failed operation, so RoutineLoad takes its failure
  // branch as for a failed request.
  std::shared_ptr<engine::AssetOperation> handle =
      catalog() ? catalog()->LoadAsset(address) : Unavailable<engine::AssetOperation>();
  engine::Routine load = RoutineLoad(handle, std::move(onCompleted));
  co_await load;
}

engine::Routine AddressableSpriteLoader::RoutineLoad(std::shared_ptr<engine::AssetOperation> handle,
                                                     CatalogCallback onCompleted) {
  // The nullptr means that no LoaderProgress is reported to for sprites.
  engine::Routine watch =
      RoutineLoadProgressWithOnCompleted(handle, nullptr, std::move(onCompleted));
  co_await watch;
  if (handle->succeeded()) {
    UpdateSprite(handle->result.As<engine::Sprite>());
    co_return;
  }
  log().Error("Failed to load sprite");
  // A failure leaves the targets as they were; defaultSprite is not applied here.
  CheckNetwork();
}

void AddressableSpriteLoader::UpdateSprite(const engine::Ref<engine::Sprite>& sprite) {
  // A null sprite is ignored, so an unset defaultSprite or an empty result never blanks the
  // targets.
  if (!sprite) return;
  if (targetSpriteRenderer) targetSpriteRenderer->sprite = sprite;
  if (targetImage) targetImage->sprite = sprite;
}

void AddressableSpriteLoader::Describe(engine::TypeBuilder<AddressableSpriteLoader>& t) {
  t.base<AddressableLoaderBase>()
      .field("targetSpriteRenderer", &AddressableSpriteLoader::targetSpriteRenderer)
      .field("targetImage", &AddressableSpriteLoader::targetImage)
      .field("defaultSprite", &AddressableSpriteLoader::defaultSprite);
}

void AddressableImage::Describe(engine::TypeBuilder<AddressableImage>& t) {
  t.base<AddressableSpriteLoader>().field("imageAddress", &AddressableImage::imageAddress);
}

void AddressableImage::Awake() {
  // The empty braces pass an empty callback. With no address set, nothing is requested and the
  // image keeps its sprite.
  if (!imageAddress.empty()) StartRoutine(RoutineLoadSprite(imageAddress, {}));
}

}  // namespace lumora

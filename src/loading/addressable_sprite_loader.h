#pragma once

#include <functional>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "src/framework/data_assets.h"
#include "src/loading/addressable_loader_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Loads sprites from the catalog and shows them on a sprite renderer, a UI image, or both.
class AddressableSpriteLoader : public AddressableLoaderBase {
 public:
  static void Describe(engine::TypeBuilder<AddressableSpriteLoader>& t);

  engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::Sprite> defaultSprite;

  void LoadSprite(const std::string& address) { LoadSpriteWithOnCompleted(address, {}); }
  void LoadSprite(const std::string& address, CatalogCallback onCompleted) {
    LoadSpriteWithOnCompleted(address, std::move(onCompleted));
  }
  void LoadSpriteWithOnCompleted(const std::string& address, CatalogCallback onCompleted);
  void LoadSprite(const engine::Ref<StringData>& addressData) {
    LoadSpriteWithOnCompleted(addressData, {});
  }
  // An empty address shows the default sprite at once; nothing is requested, nothing called.
  void LoadSpriteWithOnCompleted(const engine::Ref<StringData>& addressData,
                                 CatalogCallback onCompleted);

  virtual engine::Routine RoutineLoadSprite(std::string address, CatalogCallback onCompleted);
  // The callback gets the handle first; then a loaded sprite is shown, or the failure logged.
  virtual engine::Routine RoutineLoad(std::shared_ptr<engine::AssetOperation> handle,
                                      CatalogCallback onCompleted);

  void UpdateSprite(const engine::Ref<engine::Sprite>& sprite);
};

// An image that loads its sprite from the catalog when it is created.
class AddressableImage : public AddressableSpriteLoader {
 public:
  static void Describe(engine::TypeBuilder<AddressableImage>& t);

  std::string imageAddress;

  void Awake() override;
};

}  // namespace lumora

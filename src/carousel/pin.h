#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "src/data/experience_item_data.h"
#include "src/loading/addressable_sprite_loader.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// One map pin on the globe, standing for one experience. It is a sprite loader so that a pin
// template can show an icon loaded from the catalog; it has no behaviour of its own.
class Pin : public AddressableSpriteLoader {
 public:
  engine::Ref<ExperienceItemData> data;
  engine::Ref<engine::SceneObject> icon;
  engine::Ref<engine::Camera> cameraMain;

  void InitWithData(const engine::Ref<ExperienceItemData>& item) { data = item; }

  static void Describe(engine::TypeBuilder<Pin>& t);
};

}  // namespace lumora

#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/app/standalone_helper.h"

namespace lumora {

// Marks helper objects that exist only when their scene runs on its own.
class AutoRemoveWhenNotStandalone : public engine::Component {
 public:
  void Awake() override {
    if (StandaloneHelper::IsSceneStandalone(world())) return;
    world().Destroy(sceneObject());
    sceneObject().SetActive(false);
  }
};

}  // namespace lumora

#include "src/framework/view_manager.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "src/loading/scenes_manager.h"

namespace lumora {

void ViewManager::ManagedAwake() {
  if (!scenesManager) scenesManager = sceneObject().GetComponent<ScenesManager>();
}

void ViewManager::Describe(engine::TypeBuilder<ViewManager>& t) {
  t.base<TrevikManager>()
      .field("transitionScreen", &ViewManager::transitionScreen)
      .field("scenesManager", &ViewManager::scenesManager);
}

}  // namespace lumora

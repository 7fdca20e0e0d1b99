#include "src/framework/view_manager.h"

#include "engine/core/scene_object.h"
#include "src/loading/scenes_manager.h"

namespace lumora {

void ViewManager::ManagedAwake() {
  if (!scenesManager) scenesManager = sceneObject().GetComponent<ScenesManager>();
}

}  // namespace lumora

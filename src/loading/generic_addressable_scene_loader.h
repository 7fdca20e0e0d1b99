#pragma once

#include "src/loading/addressable_scene_loader.h"
#include "src/loading/scene_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Loads the catalog scene a SceneData names, for the scenes manager.
class GenericAddressableSceneLoader : public AddressableSceneLoader {
 public:
  static void Describe(engine::TypeBuilder<GenericAddressableSceneLoader>& t);

  using AddressableSceneLoader::RoutineLoadScene;
  // Waits for the load and calls back whatever the status.
  virtual engine::Routine RoutineLoadScene(engine::Ref<SceneData> sceneData,
                                           CatalogCallback onCompleted);
};

}  // namespace lumora

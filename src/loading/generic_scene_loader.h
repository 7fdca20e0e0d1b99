/*
 * Declares a component that loads and unloads scenes by the path in a SceneData. The plain methods
 * start the matching routine and return at once, so results arrive through the callbacks.
 */
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "src/loading/loader_base.h"
#include "src/loading/scene_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Loads and unloads packaged scenes by their engine path.
class GenericSceneLoader : public LoaderBase {
 public:
  static void Describe(engine::TypeBuilder<GenericSceneLoader>& t);

  using LoadedCallback = std::function<void(engine::AsyncOperation&, SceneData&)>;

  // Passes an empty callback on. This one-argument form is the one Describe registers by name.
  void LoadeScene(engine::Ref<SceneData> sceneData) { LoadeScene(std::move(sceneData), {}); }
  void LoadeScene(engine::Ref<SceneData> sceneData, LoadedCallback onCompleted);
  void UnloadScene(engine::Ref<SceneData> sceneData) { UnloadScene(std::move(sceneData), {}); }
  void UnloadScene(engine::Ref<SceneData> sceneData, OperationCallback onCompleted);

  // An empty path ends at once without a callback.
  virtual engine::Routine RoutineLoadScene(engine::Ref<SceneData> sceneData,
                                           LoadedCallback onCompleted);
  // The unload callback is attached to the operation itself, while the load callback runs after
  // the routine's own wait.
  virtual engine::Routine RoutineUnloadScene(engine::Ref<SceneData> sceneData,
                                             OperationCallback onCompleted);
};

}  // namespace lumora

#include "src/loading/generic_scene_loader.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"

namespace lumora {

void GenericSceneLoader::LoadeScene(engine::Ref<SceneData> sceneData, LoadedCallback onCompleted) {
  StartRoutine(RoutineLoadScene(std::move(sceneData), std::move(onCompleted)));
}

void GenericSceneLoader::UnloadScene(engine::Ref<SceneData> sceneData,
                                     OperationCallback onCompleted) {
  StartRoutine(RoutineUnloadScene(std::move(sceneData), std::move(onCompleted)));
}

engine::Routine GenericSceneLoader::RoutineLoadScene(engine::Ref<SceneData> sceneData,
                                                     LoadedCallback onCompleted) {
  if (!sceneData || sceneData->scenePath.empty()) co_return;
  auto operation = world().LoadSceneAsync(sceneData->scenePath, sceneData->mode);
  co_await RoutineLoadProgress(operation, nullptr);
  if (onCompleted && sceneData) onCompleted(*operation, *sceneData);
}

engine::Routine GenericSceneLoader::RoutineUnloadScene(engine::Ref<SceneData> sceneData,
                                                       OperationCallback onCompleted) {
  if (!sceneData || sceneData->scenePath.empty()) co_return;
  auto operation = world().UnloadSceneAsync(sceneData->scenePath);
  if (onCompleted) operation->OnCompleted(std::move(onCompleted));
  co_await operation;
  // Releasing unreferenced assets and collecting garbage have nothing left to do here: the
  // scene's objects were freed with it, and data assets are shared and owned by the asset
  // database on purpose.
}

void GenericSceneLoader::Describe(engine::TypeBuilder<GenericSceneLoader>& t) {
  using Call = void (GenericSceneLoader::*)(engine::Ref<SceneData>);
  t.method("LoadeScene", static_cast<Call>(&GenericSceneLoader::LoadeScene))
      .method("UnloadScene", static_cast<Call>(&GenericSceneLoader::UnloadScene));
}

}  // namespace lumora

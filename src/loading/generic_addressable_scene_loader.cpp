/*
 * Loads the scene a SceneData describes through the catalog, reports it to OnSceneLoaded and then
 * calls the caller's callback.
 */
#include "src/loading/generic_addressable_scene_loader.h"

#include "engine/content/type_builder.h"

namespace lumora {

engine::Routine GenericAddressableSceneLoader::RoutineLoadScene(engine::Ref<SceneData> sceneData,
                                                                CatalogCallback onCompleted) {
  // A null sceneData is not rejected here: it becomes an empty address with additive mode.
  const std::string address = sceneData ? sceneData->sceneAddress : std::string();
  const engine::LoadSceneMode mode = sceneData ? sceneData->mode : engine::LoadSceneMode::Additive;
  std::shared_ptr<engine::SceneOperation> operation =
      catalog() ? catalog()->LoadScene(address, mode) : Unavailable<engine::SceneOperation>();
  engine::Ref<GenericAddressableSceneLoader> self(this);
  // The listener is attached before the wait and tests its Ref, because the operation may complete
  // after the loader is gone.
  operation->OnCompleted([self](engine::CatalogOperation& handle) {
    if (self) self->OnSceneLoaded(handle);
  });
  co_await operation;
  if (onCompleted) onCompleted(*operation);
}

void GenericAddressableSceneLoader::Describe(
    engine::TypeBuilder<GenericAddressableSceneLoader>& t) {
  t.base<AddressableSceneLoader>();
}

}  // namespace lumora

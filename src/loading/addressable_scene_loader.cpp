/*
 * Runs catalog scene operations as routines. Loading and preloading take the same path: obtain an
 * operation, attach a handler that reports failure, then hand the operation to the shared progress
 * routine, which also receives the caller's callback. Unloading awaits its operation directly and
 * has neither progress nor a callback. When no catalog exists an already failed operation takes
 * the real one's place, so each routine has a single path for success and failure.
 */
#include "src/loading/addressable_scene_loader.h"

#include "engine/content/type_builder.h"

#include "engine/core/log.h"

namespace lumora {

engine::Routine AddressableSceneLoader::RoutineLoadScene(std::string address,
                                                         engine::LoadSceneMode mode,
                                                         engine::Ref<LoaderProgress> loaderProgress,
                                                         CatalogCallback onCompleted) {
  // The fallback is never null, so the code below can use the operation without testing it.
  std::shared_ptr<engine::SceneOperation> operation =
      catalog() ? catalog()->LoadScene(address, mode) : Unavailable<engine::SceneOperation>();
  // The handler holds a Ref instead of a bare this and tests it first, because the operation may
  // finish when the loader no longer exists.
  engine::Ref<AddressableSceneLoader> self(this);
  operation->OnCompleted([self](engine::CatalogOperation& handle) {
    if (self) self->OnSceneLoaded(handle);
  });
  co_await RoutineLoadProgressWithOnCompleted(operation, loaderProgress, std::move(onCompleted));
}

engine::Routine AddressableSceneLoader::RoutinePreloadScene(
    std::string address, engine::Ref<LoaderProgress> loaderProgress, CatalogCallback onCompleted) {
  // Asks only for the dependencies of the address; there is no load mode because no scene is
  // opened.
  std::shared_ptr<engine::CatalogOperation> operation =
      catalog() ? catalog()->DownloadDependencies(address)
                : Unavailable<engine::CatalogOperation>();
  engine::Ref<AddressableSceneLoader> self(this);
  operation->OnCompleted([self](engine::CatalogOperation& handle) {
    if (self) self->OnScenePreloaded(handle);
  });
  co_await RoutineLoadProgressWithOnCompleted(operation, loaderProgress, std::move(onCompleted));
}

void AddressableSceneLoader::OnScenePreloaded(engine::CatalogOperation& handle) {
  CheckNetworkStatus(handle.status());
}

void AddressableSceneLoader::OnSceneLoaded(engine::CatalogOperation& handle) {
  CheckNetworkStatus(handle.status());
}

// Shared by load and preload, so both failures log the same text. Any status other than Succeeded
// counts as a failure and leads to the connection check.
void AddressableSceneLoader::CheckNetworkStatus(engine::OperationStatus status) {
  if (status == engine::OperationStatus::Succeeded) return;
  log().Error("Failed to load scene ");
  CheckNetwork();
}

engine::Routine AddressableSceneLoader::RoutineUnloadScene(
    engine::Ref<engine::Scene> sceneInstance) {
  std::shared_ptr<engine::CatalogOperation> operation;
  // An empty reference must be caught here, since the other branch dereferences it. The failed
  // operation made instead still reaches OnSceneUnloaded and is logged there.
  if (!sceneInstance) {
    operation = std::make_shared<engine::CatalogOperation>();
    operation->Fail("scene is not loaded");
  } else {
    operation = catalog() ? catalog()->UnloadScene(*sceneInstance)
                          : Unavailable<engine::CatalogOperation>();
  }
  engine::Ref<AddressableSceneLoader> self(this);
  operation->OnCompleted([self](engine::CatalogOperation& handle) {
    if (self) self->OnSceneUnloaded(handle);
  });
  co_await operation;
}

// Only logs: unlike a failed load, a failed unload does not trigger the connection check.
void AddressableSceneLoader::OnSceneUnloaded(engine::CatalogOperation& handle) {
  if (!handle.succeeded()) log().Error("Failed to unload scene");
}

void AddressableSceneLoader::Describe(engine::TypeBuilder<AddressableSceneLoader>& t) {
  t.base<AddressableLoaderBase>();
}

}  // namespace lumora

#pragma once

#include <string>

#include "src/loading/addressable_loader_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Loads, preloads and unloads catalog scenes, reporting through the progress routines.
class AddressableSceneLoader : public AddressableLoaderBase {
 public:
  static void Describe(engine::TypeBuilder<AddressableSceneLoader>& t);

  virtual engine::Routine RoutineLoadScene(std::string address, engine::LoadSceneMode mode,
                                           engine::Ref<LoaderProgress> loaderProgress,
                                           CatalogCallback onCompleted);
  // Downloads what the scene needs into the cache without loading it.
  virtual engine::Routine RoutinePreloadScene(std::string address,
                                              engine::Ref<LoaderProgress> loaderProgress,
                                              CatalogCallback onCompleted);
  virtual void OnScenePreloaded(engine::CatalogOperation& handle);
  virtual void OnSceneLoaded(engine::CatalogOperation& handle);
  virtual engine::Routine RoutineUnloadScene(engine::Ref<engine::Scene> sceneInstance);
  virtual void OnSceneUnloaded(engine::CatalogOperation& handle);

  void CheckNetworkStatus(engine::OperationStatus status);
};

}  // namespace lumora

#pragma once

#include <functional>
#include <memory>

#include "engine/catalog/catalog_operation.h"
#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/loading/loader_progress.h"

namespace lumora {

// Base of every loader component: routines that watch an operation frame by frame and
// report it into an optional LoaderProgress. Each routine runs on the loader, so destroying
// or deactivating the loader stops it.
class LoaderBase : public engine::Component {
 public:
  using CatalogCallback = std::function<void(engine::CatalogOperation&)>;
  using OperationCallback = std::function<void(engine::AsyncOperation&)>;

  // A catalog operation: started, then the download fraction every frame, then on success
  // progress 1 and the end; on failure the failure. The callback runs whatever the status.
  engine::Routine RoutineLoadProgressWithOnCompleted(
      std::shared_ptr<engine::CatalogOperation> operation,
      engine::Ref<LoaderProgress> loaderProgress, CatalogCallback onCompleted);
  engine::Routine RoutineLoadProgress(std::shared_ptr<engine::CatalogOperation> operation,
                                      engine::Ref<LoaderProgress> loaderProgress);
  // An engine scene load or unload: its own progress while running, then the end.
  engine::Routine RoutineLoadProgressWithOnCompleted(
      std::shared_ptr<engine::AsyncOperation> operation, engine::Ref<LoaderProgress> loaderProgress,
      OperationCallback onCompleted);
  engine::Routine RoutineLoadProgress(std::shared_ptr<engine::AsyncOperation> operation,
                                      engine::Ref<LoaderProgress> loaderProgress);

  static void UpdateLoadingProgress(const engine::Ref<LoaderProgress>& loaderProgress, float p);
};

}  // namespace lumora

/*
 * Polls a running operation once a frame and passes its state to an optional LoaderProgress, then
 * calls the completion callback. The catalog version separates success from failure, while the
 * engine version ends the same way for every finished operation. The operation itself must not be
 * null.
 */
#include "src/loading/loader_base.h"

namespace lumora {

using engine::Ref;
using engine::Routine;

void LoaderBase::UpdateLoadingProgress(const Ref<LoaderProgress>& loaderProgress, float p) {
  if (loaderProgress) loaderProgress->UpdateProgress(p);
}

Routine LoaderBase::RoutineLoadProgressWithOnCompleted(
    std::shared_ptr<engine::CatalogOperation> operation, Ref<LoaderProgress> loaderProgress,
    CatalogCallback onCompleted) {
  if (loaderProgress) loaderProgress->StartLoading();
  // The done check comes first, so an operation that is already complete (everything
  // cached) finishes in this very frame without intermediate progress.
  while (!operation->isDone()) {
    UpdateLoadingProgress(loaderProgress, operation->downloadFraction());
    // Yields until the next frame; without it the loop would hold the current frame.
    co_await engine::NextFrame();
  }
  if (operation->succeeded()) {
    // The loop can stop after a last sample of, say, 0.8, because completion is tested before the
    // next reading. EndLoading raises the stored progress once more, so 1 has to be written first.
    UpdateLoadingProgress(loaderProgress, 1.0f);
    if (loaderProgress) loaderProgress->EndLoading();
  } else if (loaderProgress) {
    loaderProgress->LoadingFailed();
  }
  // Runs last, after the progress listeners have heard how the load ended.
  if (onCompleted) onCompleted(*operation);
}

Routine LoaderBase::RoutineLoadProgress(std::shared_ptr<engine::CatalogOperation> operation,
                                        Ref<LoaderProgress> loaderProgress) {
  co_await RoutineLoadProgressWithOnCompleted(std::move(operation), std::move(loaderProgress),
                                              CatalogCallback{});
}

Routine LoaderBase::RoutineLoadProgressWithOnCompleted(
    std::shared_ptr<engine::AsyncOperation> operation, Ref<LoaderProgress> loaderProgress,
    OperationCallback onCompleted) {
  if (loaderProgress) loaderProgress->StartLoading();
  while (!operation->isDone()) {
    UpdateLoadingProgress(loaderProgress, operation->progress());
    co_await engine::NextFrame();
  }
  if (loaderProgress) loaderProgress->EndLoading();
  if (onCompleted) onCompleted(*operation);
}

Routine LoaderBase::RoutineLoadProgress(std::shared_ptr<engine::AsyncOperation> operation,
                                        Ref<LoaderProgress> loaderProgress) {
  co_await RoutineLoadProgressWithOnCompleted(std::move(operation), std::move(loaderProgress),
                                              OperationCallback{});
}

}  // namespace lumora

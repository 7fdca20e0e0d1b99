#include "src/loading/loader_progress.h"

#include "engine/core/log.h"

namespace lumora {

void LoaderProgress::StartLoading() {
  loading = false;
  progress = 0.0f;
  if (OnLoadStarted.HasListeners()) OnLoadStarted.Raise();
}

void LoaderProgress::UpdateProgress(float p) {
  progress = p;
  loading = true;
  if (OnLoadProgress.HasListeners()) OnLoadProgress.Raise(p);
}

void LoaderProgress::EndLoading() {
  log().Info("EndLoading");
  loading = false;
  if (OnLoadProgress.HasListeners()) OnLoadProgress.Raise(progress);
  if (OnLoadCompleted.HasListeners()) OnLoadCompleted.Raise();
}

void LoaderProgress::LoadingFailed() {
  log().Error("LoadingFailed");
  loading = false;
  if (OnLoadFailed.HasListeners()) OnLoadFailed.Raise();
}

}  // namespace lumora

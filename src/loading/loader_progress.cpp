/*
 * Records the state of one load and raises an event at each stage. A loader calls StartLoading,
 * then UpdateProgress repeatedly, and finally EndLoading or LoadingFailed. Fields are written
 * before the event is raised, so a listener reading them sees the new values.
 */
#include "src/loading/loader_progress.h"

#include "engine/content/type_builder.h"

#include "engine/core/log.h"

namespace lumora {

void LoaderProgress::StartLoading() {
  loading = false;
  progress = 0.0f;
  if (OnLoadStarted.HasListeners()) OnLoadStarted.Raise();
}

void LoaderProgress::UpdateProgress(float p) {
  progress = p;
  // The flag turns true here rather than in StartLoading, so it stays false until the first
  // progress report.
  loading = true;
  if (OnLoadProgress.HasListeners()) OnLoadProgress.Raise(p);
}

void LoaderProgress::EndLoading() {
  log().Info("EndLoading");
  loading = false;
  // Repeats the last stored progress so that listeners have it before the completion event.
  if (OnLoadProgress.HasListeners()) OnLoadProgress.Raise(progress);
  if (OnLoadCompleted.HasListeners()) OnLoadCompleted.Raise();
}

void LoaderProgress::LoadingFailed() {
  log().Error("LoadingFailed");
  loading = false;
  if (OnLoadFailed.HasListeners()) OnLoadFailed.Raise();
}

void LoaderProgress::Describe(engine::TypeBuilder<LoaderProgress>& t) {
  t.field("progress", &LoaderProgress::progress)
      .field("loading", &LoaderProgress::loading)
      .method("StartLoading", &LoaderProgress::StartLoading)
      .method("UpdateProgress", &LoaderProgress::UpdateProgress)
      .method("EndLoading", &LoaderProgress::EndLoading)
      .method("LoadingFailed", &LoaderProgress::LoadingFailed);
}

}  // namespace lumora

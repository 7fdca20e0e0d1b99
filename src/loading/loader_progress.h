#pragma once

#include "engine/core/data_asset.h"
#include "engine/core/event.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The progress of one load, shared by the loader that writes it and the widgets that show
// it. It outlives scenes, so listeners remove themselves when they go.
class LoaderProgress : public engine::DataAsset {
 public:
  static void Describe(engine::TypeBuilder<LoaderProgress>& t);

  engine::Event<> OnLoadStarted;
  engine::Event<float> OnLoadProgress;
  engine::Event<> OnLoadCompleted;
  engine::Event<> OnLoadFailed;

  float progress = 0.0f;
  bool loading = false;

  void StartLoading();
  void UpdateProgress(float p);
  void EndLoading();
  void LoadingFailed();
};

}  // namespace lumora

#pragma once

#include "engine/core/asset_database.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace lumora {

// A data asset with one shared instance per world: the first loaded asset of type T. It must
// be kept loaded by something (an authored reference) before it is used.
template <class T>
class SingletonDataAsset : public engine::DataAsset {
 public:
  static engine::Ref<T> Instance(engine::World& world) {
    auto& cache = world.Global<Cache>();
    if (!cache.instance) cache.instance = world.assets().FindFirstLoaded<T>();
    return cache.instance;
  }

 private:
  struct Cache {
    engine::Ref<T> instance;
  };
};

}  // namespace lumora

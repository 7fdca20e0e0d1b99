#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class LoadSceneSource { InBuild = 0, Addressable = 1 };

// One scene of the app: where it comes from, its engine path, how it loads, and which
// scenes stay loaded alongside it.
class SceneData : public engine::DataAsset {
 public:
  LoadSceneSource source = LoadSceneSource::InBuild;
  std::string sceneAddress;
  std::string scenePath;
  engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
  std::vector<engine::Ref<SceneData>> retainGroup;
  std::string sceneAssetReference;  // authored, not read

  static void Describe(engine::TypeBuilder<SceneData>& t);

  bool Retains(const SceneData* other) const {
    for (const auto& r : retainGroup) {
      if (r.Get() == other) return true;
    }
    return false;
  }
};

}  // namespace lumora

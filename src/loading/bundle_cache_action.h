#pragma once

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The debug action that deletes the downloaded bundles, for a debug panel's button.
class BundleCacheAction : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<BundleCacheAction>& t);

  // Logs "Successfully cleaned the cache." or, while bundles are open, "Cache is being used.".
  void ClearBundleCache();
};

}  // namespace lumora

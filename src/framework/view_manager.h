#pragma once

#include "engine/core/ref.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class ScenesManager;
class TransitionScreen;

// The manager that owns the screens' shared pieces. It finds the scenes manager on its own
// object when it is set up.
class ViewManager : public TrevikManager {
 public:
  static void Describe(engine::TypeBuilder<ViewManager>& t);

  engine::Ref<TransitionScreen> transitionScreen;
  engine::Ref<ScenesManager> scenesManager;

  void ManagedAwake() override;
  void ManagedUpdate() override {}
};

}  // namespace lumora

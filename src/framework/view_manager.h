#pragma once

#include "engine/core/ref.h"
#include "src/framework/trevik_manager.h"

namespace lumora {

class ScenesManager;
class TransitionScreen;

// The manager that owns the screens' shared pieces. It finds the scenes manager on its own
// object when it is set up.
class ViewManager : public TrevikManager {
 public:
  engine::Ref<TransitionScreen> transitionScreen;
  engine::Ref<ScenesManager> scenesManager;

  void ManagedAwake() override;
  void ManagedUpdate() override {}
};

}  // namespace lumora

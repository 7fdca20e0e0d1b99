#pragma once

#include <memory>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// The AR session of a scene: while enabled the device tracks. Reports the platform's session
// state and passes its changes on, and asks the platform to install its AR services.
class ARSession : public Component {
 public:
  // The platform's state; None without an AR service.
  ARSessionState state() const;
  // Fails at once without an AR service.
  std::shared_ptr<AsyncOperation> Install();

  Event<ARSessionState> OnStateChanged;

  static void Describe(TypeBuilder<ARSession>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lumora::engine

/*
 * Ties the platform's AR session to this component: enabling runs it and disabling stops it. State
 * is read straight from the service, with no copy kept here.
 */
#include "engine/ar/ar_session.h"

#include "engine/content/type_builder.h"
#include "engine/core/services.h"

namespace lumora::engine {

ARSessionState ARSession::state() const {
  auto* ar = GetService<ARService>(world());
  return ar ? ar->state() : ARSessionState::None;
}

std::shared_ptr<AsyncOperation> ARSession::Install() {
  if (auto* ar = GetService<ARService>(world())) return ar->Install();
  // Returns an operation that has already failed rather than null, so callers handle both cases
  // alike.
  auto op = std::make_shared<AsyncOperation>();
  op->Fail("no AR service");
  return op;
}

void ARSession::Awake() {
  if (auto* ar = GetService<ARService>(world())) {
    // Subscribed once here rather than in OnEnable, so enabling again does not add a second
    // listener.
    Listen(ar->OnStateChanged, [this](ARSessionState s) { OnStateChanged.Raise(s); });
  }
}

void ARSession::OnEnable() {
  if (auto* ar = GetService<ARService>(world())) ar->SetSessionRunning(true);
}

void ARSession::OnDisable() {
  if (auto* ar = GetService<ARService>(world())) ar->SetSessionRunning(false);
}

void ARSession::Describe(TypeBuilder<ARSession>&) {}

}  // namespace lumora::engine

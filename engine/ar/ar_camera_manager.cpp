/*
 * Passes the auto-focus wish to the AR service and reads back its focus state and light estimate.
 * The service is looked up on every call, and without one the getters return false or a default
 * estimate.
 */
#include "engine/ar/ar_camera_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/services.h"

namespace lumora::engine {

void ARCameraManager::SetAutoFocusRequested(bool on) {
  autoFocusRequested = on;
  if (auto* ar = GetService<ARService>(world())) ar->SetAutoFocus(on);
}

bool ARCameraManager::autoFocusEnabled() const {
  auto* ar = GetService<ARService>(world());
  return ar && ar->autoFocus();
}

ARLightEstimate ARCameraManager::lightEstimate() const {
  auto* ar = GetService<ARService>(world());
  return ar ? ar->lightEstimate() : ARLightEstimate{};
}

// Sends the stored wish again, which covers a value loaded from content or set before a service
// existed.
void ARCameraManager::OnEnable() {
  if (auto* ar = GetService<ARService>(world())) ar->SetAutoFocus(autoFocusRequested);
}

void ARCameraManager::Describe(TypeBuilder<ARCameraManager>& t) {
  t.field("autoFocusRequested", &ARCameraManager::autoFocusRequested)
      .method("SetAutoFocusRequested", &ARCameraManager::SetAutoFocusRequested);
}

}  // namespace lumora::engine

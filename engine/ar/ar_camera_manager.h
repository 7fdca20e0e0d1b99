#pragma once

#include "engine/core/component.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// The AR camera's settings: auto-focus (asked of the platform while enabled) and what the
// platform estimates of the light.
class ARCameraManager : public Component {
 public:
  bool autoFocusRequested = false;

  void SetAutoFocusRequested(bool on);
  // The platform's answer; false without an AR service.
  bool autoFocusEnabled() const;
  ARLightEstimate lightEstimate() const;

  static void Describe(TypeBuilder<ARCameraManager>& t);

 protected:
  void OnEnable() override;
};

}  // namespace lumora::engine

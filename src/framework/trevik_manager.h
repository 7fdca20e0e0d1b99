#pragma once

#include "engine/core/component.h"

namespace lumora {

// Base of the managers that the registry (Managers) sets up once and steps every frame, in
// hierarchy order. Managers get their per-frame step from the registry only.
class TrevikManager : public engine::Component {
 public:
  virtual void ManagedAwake() = 0;
  virtual void ManagedUpdate() = 0;
};

}  // namespace lumora

#pragma once

#include "engine/core/component.h"

namespace lumora {

// Optional behaviour of a View, set up and stepped with it; subclasses override what they
// need.
class ViewBehaviorBase : public engine::Component {
 public:
  virtual void ManagedAwake() {}
  virtual void ManagedUpdate() {}
};

}  // namespace lumora

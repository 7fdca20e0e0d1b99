#pragma once

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Deactivates its object when it wakes on a device that cannot run AR (AR-only elements).
class AutoHideIfNoAR : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<AutoHideIfNoAR>& t);

 protected:
  void Awake() override;
};

}  // namespace lumora

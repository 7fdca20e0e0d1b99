#pragma once

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace lumora {

// Whether the device can run AR: true until the device's check says otherwise. Shared by the
// whole world; the check raises OnStatusChanged when it sets the flag.
struct ARHelper {
  bool isARCapable = true;
  engine::Event<> OnStatusChanged;

  static ARHelper& Of(engine::World& world) { return world.Global<ARHelper>(); }
};

}  // namespace lumora

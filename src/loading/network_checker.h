#pragma once

#include "engine/core/world.h"

namespace lumora {

// The device's internet reachability, from the world's Reachability service (none provided:
// not reachable).
class NetworkChecker {
 public:
  static bool HasInternetConnection(engine::World& world);
  static bool HasCarrierInternetConnection(engine::World& world);
  static bool HasLANInternetConnection(engine::World& world);
};

}  // namespace lumora

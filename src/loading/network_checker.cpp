/*
 * Answers connection questions by asking the world's reachability service afresh on each call and
 * comparing its status.
 */
#include "src/loading/network_checker.h"

#include "engine/core/services.h"
#include "engine/network/reachability.h"

namespace lumora {

namespace {
engine::NetworkReachability StatusOf(engine::World& world) {
  auto* reachability = engine::GetService<engine::Reachability>(world);
  // With no service the status is NotReachable, so all three queries return false.
  return reachability ? reachability->Status() : engine::NetworkReachability::NotReachable;
}
}  // namespace

bool NetworkChecker::HasInternetConnection(engine::World& world) {
  return StatusOf(world) != engine::NetworkReachability::NotReachable;
}

// Tests for one exact status, so this and the LAN query are not both true for the same status.
bool NetworkChecker::HasCarrierInternetConnection(engine::World& world) {
  return StatusOf(world) == engine::NetworkReachability::ViaCarrierDataNetwork;
}

bool NetworkChecker::HasLANInternetConnection(engine::World& world) {
  return StatusOf(world) == engine::NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace lumora

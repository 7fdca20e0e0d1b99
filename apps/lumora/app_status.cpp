/*
 * Walks the loaded state machines and joins their current states' names; a machine without a
 * current state is skipped and leaves no stray separator.
 */
#include "apps/lumora/app_status.h"

#include "engine/core/asset_database.h"
#include "engine/core/world.h"
#include "src/framework/state_machine.h"

namespace lumora::desktop {

std::string CurrentStates(engine::World& world) {
  std::string out;
  for (StateMachine* machine : world.assets().FindLoaded<StateMachine>()) {
    State* state = machine->GetCurrentState();
    if (!state) continue;
    if (!out.empty()) out += ", ";
    out += state->name();
  }
  return out;
}

}  // namespace lumora::desktop

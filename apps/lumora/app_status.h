#pragma once

#include <string>

namespace lumora::engine {
class World;
}

namespace lumora::desktop {

// The names of the current states of the loaded state machines, comma-separated in load
// order ("" before any is loaded): the app state a person watching the simulator reads.
std::string CurrentStates(engine::World& world);

}  // namespace lumora::desktop

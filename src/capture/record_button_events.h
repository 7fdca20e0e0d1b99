#pragma once

#include "engine/core/event.h"
#include "engine/core/world.h"

namespace lumora {

// The record button's announcements, shared by every record button of a world: a capture's
// preview opened or closed, the button pressed or released.
struct RecordButtonEvents {
  engine::Event<> PreviewOpened;
  engine::Event<> PreviewClosed;
  engine::Event<> ButtonDown;
  engine::Event<> ButtonUp;

  static RecordButtonEvents& Of(engine::World& world) { return world.Global<RecordButtonEvents>(); }
};

}  // namespace lumora

#pragma once

#include "engine/math/vector.h"

namespace lumora::engine {

// The size of the surface the UI is laid out on (world.Global<Screen>()). The platform sets it
// from the window or device; tests set it directly. Canvases follow changes in the next poll.
struct Screen {
  int width = 1080;
  int height = 1920;
  float dpi = 420.0f;
  Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

}  // namespace lumora::engine

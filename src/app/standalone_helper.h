#pragma once

#include "engine/core/world.h"

namespace lumora {

// Whether a scene runs on its own, without the app and main scenes beside it.
struct StandaloneHelper {
  static bool IsSceneStandalone(const engine::World& world) { return world.sceneCount() < 2; }
};

}  // namespace lumora

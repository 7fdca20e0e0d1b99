/*
 * Each answer is read afresh from the world's input, event system or screen, and nothing is kept
 * between calls.
 */
#include "src/carousel/screen_utils.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"

namespace lumora {

bool ScreenUtils::IsPointerOverUIObject(engine::World& world) {
  const engine::Input& input = world.Global<engine::Input>();
  // With several touches the first still counts here, whereas ObjectRotator follows a touch only
  // when it is the single one.
  const engine::Vector2 position =
      input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
  return world.Global<engine::EventSystem>().Raycast(position).object != nullptr;
}

bool ScreenUtils::IsLandscape(engine::World& world) {
  const engine::Screen& screen = world.Global<engine::Screen>();
  // A square screen is not landscape.
  return screen.width > screen.height;
}

}  // namespace lumora

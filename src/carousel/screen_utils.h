#pragma once

namespace lumora::engine {
class World;
}

namespace lumora {

struct ScreenUtils {
  // Whether the pointer (the first touch, else the mouse) is over a UI element of the world's
  // event system now.
  static bool IsPointerOverUIObject(engine::World& world);
  static bool IsLandscape(engine::World& world);
};

}  // namespace lumora

#pragma once

#include <string>

#include "src/ui/toast_position.h"

namespace lumora::engine {
class World;
}

namespace lumora {

// How every caller shows a tip: by copy key, through the view manager's toast. Before the
// managers have initialised requests are only logged.
struct ToastUtils {
  static void ShowLocalisedToast(engine::World& world, const std::string& key,
                                 ToastPosition position, float duration, float delay);
  // Fades the toast out unless it is paused.
  static void HideToast(engine::World& world);
};

}  // namespace lumora

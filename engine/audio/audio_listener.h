#pragma once

#include "engine/core/component.h"

namespace lumora::engine {

// Where the world is heard from: while one is enabled, sources are audible. Sound is not
// placed in space, so where the listener sits does not matter.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lumora::engine

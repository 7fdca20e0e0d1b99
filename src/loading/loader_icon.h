#pragma once

#include "engine/core/component.h"

namespace lumora {

// A loading spinner: turns its rectangle about the axis into the screen.
class LoaderIcon : public engine::Component {
 public:
  float rotateSpeed = 1.0f;  // degrees per second

  void Update() override;
};

}  // namespace lumora

#pragma once

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A loading spinner: turns its rectangle about the axis into the screen.
class LoaderIcon : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<LoaderIcon>& t);

  float rotateSpeed = 1.0f;  // degrees per second

  void Update() override;
};

}  // namespace lumora

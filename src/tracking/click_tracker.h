#pragma once

#include <string>

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Reports a press of the button it sits on under an authored tag.
class ClickTracker : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ClickTracker>& t);

  std::string buttonTag;

  // Bound to the button's click in authored content.
  void TrackClick();
};

}  // namespace lumora

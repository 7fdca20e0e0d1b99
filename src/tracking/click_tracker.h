#pragma once

#include <string>

#include "engine/core/component.h"

namespace lumora {

// Reports a press of the button it sits on under an authored tag.
class ClickTracker : public engine::Component {
 public:
  std::string buttonTag;

  // Bound to the button's click in authored content.
  void TrackClick();
};

}  // namespace lumora

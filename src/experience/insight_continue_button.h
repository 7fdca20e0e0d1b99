#pragma once

#include "engine/ui/button.h"
#include "src/ui/fade_transition_base.h"

namespace lumora {

// The lesson's continue or close button: fades in at the end of the slides and vanishes at
// once when pressed; where a press leads is authored on the button.
class InsightContinueButton : public FadeTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<InsightContinueButton>& t);

  engine::Ref<engine::Button> button;

  void Awake() override;
};

}  // namespace lumora

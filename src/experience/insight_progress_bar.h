#pragma once

#include "engine/ui/graphic.h"
#include "src/ui/rect_transition_base.h"

namespace lumora {

// The lesson's progress bar: slides up into view and eases its fill towards a target.
class InsightProgressBar : public SlideUpTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<InsightProgressBar>& t);

  engine::Ref<engine::Image> bar;
  float progress = 0.0f;
  float targetProgress = 0.0f;

  void Awake() override;
  void Update() override;
  // Empties the bar at once.
  void ResetProgress();
  // Clamped to 0..1.
  void SetTarget(float p);
};

}  // namespace lumora

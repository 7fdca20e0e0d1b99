#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "src/ui/rect_transition_base.h"

namespace lumora {

// One captioned lesson slide: waits off screen to the right, slides in, leaves to the left.
class InsightSlide : public SlideRightTransitionBase {
 public:
  static void Describe(engine::TypeBuilder<InsightSlide>& t);

  engine::Ref<engine::Text> label;
  engine::Event<> OnSlideVisible;
  engine::Event<> OnSlideHidden;

  void Show(std::function<void()> onComplete = {}) override;
  void Hide(std::function<void()> onComplete = {}) override;
  void SetLabelText(const std::string& text);
  void ResetPosition() { Reset(); }
};

}  // namespace lumora

/*
 * Wraps the sliding transition so that each finished move raises the slide's own event and then
 * runs the caller's callback. It also sets the caption, which is skipped when no label is
 * assigned.
 */
#include "src/experience/insight_slide.h"

#include "engine/content/type_builder.h"

namespace lumora {

void InsightSlide::Show(std::function<void()> onComplete) {
  engine::Ref<InsightSlide> self(this);
  // The event comes before `onComplete`, and the callback still runs if the slide was destroyed
  // during the move.
  SlideRightTransitionBase::Show([self, onComplete = std::move(onComplete)] {
    if (self) self->OnSlideVisible.Raise();
    if (onComplete) onComplete();
  });
}

void InsightSlide::Hide(std::function<void()> onComplete) {
  engine::Ref<InsightSlide> self(this);
  SlideRightTransitionBase::Hide([self, onComplete = std::move(onComplete)] {
    if (self) self->OnSlideHidden.Raise();
    if (onComplete) onComplete();
  });
}

void InsightSlide::SetLabelText(const std::string& text) {
  if (label) label->text = text;
}

void InsightSlide::Describe(engine::TypeBuilder<InsightSlide>& t) {
  t.base<SlideRightTransitionBase>()
      .field("label", &InsightSlide::label)
      .method("ResetPosition", &InsightSlide::ResetPosition);
}

}  // namespace lumora

/*
 * Adds to the fading button a press listener that ends its animations and resets it at once,
 * without playing a hide fade.
 */
#include "src/experience/insight_continue_button.h"

#include "engine/content/type_builder.h"

namespace lumora {

void InsightContinueButton::Awake() {
  FadeTransitionBase::Awake();
  if (!button) return;
  // The listener holds a ref rather than a bare `this`, since the click may come after this
  // component is gone.
  button->onClick.AddListener([self = engine::Ref<InsightContinueButton>(this)] {
    if (!self) return;
    self->KillAll();
    self->Reset();
  });
}

void InsightContinueButton::Describe(engine::TypeBuilder<InsightContinueButton>& t) {
  t.base<FadeTransitionBase>().field("button", &InsightContinueButton::button);
}

}  // namespace lumora

/*
 * Supplies the default show and hide of an animated panel and builds the callables that finish
 * them. A completion from ShownThen or HiddenThen does nothing when built; once called it runs the
 * extra step, then the panel's event, then the caller's callback.
 */
#include "src/ui/transition_base.h"

#include "engine/content/type_builder.h"

namespace lumora {

// With no animation here, the callback is dropped uncalled and no event is raised; an override
// that needs either must arrange it, for example through ShownThen.
void TransitionBase::Show(std::function<void()>) { KillAll(); }
void TransitionBase::Hide(std::function<void()>) { KillAll(); }

void TransitionBase::DispatchOnObjectVisible() {
  if (OnObjectVisible.HasListeners()) OnObjectVisible.Raise();
}

void TransitionBase::DispatchOnObjectHidden() {
  if (OnObjectHidden.HasListeners()) OnObjectHidden.Raise();
}

std::function<void()> TransitionBase::ShownThen(std::function<void()> onComplete,
                                                std::function<void()> before) {
  // Captured as a Ref, not a bare pointer, so a late call can test whether the panel still exists.
  engine::Ref<TransitionBase> self(this);
  return [self, onComplete = std::move(onComplete), before = std::move(before)] {
    if (!self) return;
    if (before) before();
    self->DispatchOnObjectVisible();
    if (onComplete) onComplete();
  };
}

std::function<void()> TransitionBase::HiddenThen(std::function<void()> onComplete,
                                                 std::function<void()> before) {
  engine::Ref<TransitionBase> self(this);
  return [self, onComplete = std::move(onComplete), before = std::move(before)] {
    if (!self) return;
    if (before) before();
    self->DispatchOnObjectHidden();
    if (onComplete) onComplete();
  };
}

void TransitionBase::Describe(engine::TypeBuilder<TransitionBase>& t) {
  t.field("tweenSpeed", &TransitionBase::tweenSpeed)
      .field("tweenEase", &TransitionBase::tweenEase)
      .method("Show", &TransitionBase::Show)
      .method("Hide", &TransitionBase::Hide)
      .method("Reset", &TransitionBase::Reset)
      .method("KillAll", &TransitionBase::KillAll);
}

}  // namespace lumora

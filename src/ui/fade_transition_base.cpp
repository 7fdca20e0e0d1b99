/*
 * Fades a canvas group by tweening its alpha, while its input flags change only at reset and when
 * a fade ends. Reset stores the authored interactable flag before clearing it, and a managed Show
 * gives that stored value back, so Reset has to run before Show. Both directions run the base
 * class step first and use the inherited duration and ease.
 */
#include "src/ui/fade_transition_base.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

void FadeTransitionBase::Reset() {
  if (!canvasGroup) return;
  // A reset while the panel is hidden caches "not interactable"; that is the rule, so a panel
  // is reset once, in its authored state.
  interactableCache = canvasGroup->interactable;
  canvasGroup->alpha = 0.0f;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
}

void FadeTransitionBase::Show(std::function<void()> onComplete) {
  TransitionBase::Show();
  if (!canvasGroup) return;
  engine::Ref<engine::CanvasGroup> group = canvasGroup;
  engine::DoFade(*canvasGroup, 1.0f, Duration())
      .SetEase(EaseOf())
      .OnComplete(ShownThen(std::move(onComplete), [this, group] {
        // The group is tested again because it may be gone when the fade ends. Without auto
        // management the flags stay as they are.
        if (!autoManageInteractable || !group) return;
        group->interactable = interactableCache;
        // One cached flag drives both, so a group authored as not interactable does not block
        // raycasts after a show either.
        group->blocksRaycasts = interactableCache;
      }));
}

void FadeTransitionBase::Hide(std::function<void()> onComplete) {
  TransitionBase::Hide();
  if (!canvasGroup) return;
  engine::Ref<engine::CanvasGroup> group = canvasGroup;
  engine::DoFade(*canvasGroup, 0.0f, Duration())
      .SetEase(EaseOf())
      .OnComplete(HiddenThen(std::move(onComplete), [group] {
        if (!group) return;
        group->interactable = false;
        group->blocksRaycasts = false;
      }));
}

void FadeTransitionBase::KillAll() {
  if (canvasGroup) world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
}

void FadeTransitionBase::Describe(engine::TypeBuilder<FadeTransitionBase>& t) {
  t.base<TransitionBase>()
      .field("canvasGroup", &FadeTransitionBase::canvasGroup)
      .field("autoManageInteractable", &FadeTransitionBase::autoManageInteractable)
      .field("interactableCache", &FadeTransitionBase::interactableCache);
}

}  // namespace lumora

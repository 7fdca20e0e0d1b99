/*
 * Fades a navigation button in and out and swaps its icon while it is invisible. Hide and Show
 * each stop the running fade before starting their own, so the latest call decides the final
 * alpha. SetButtonIcon runs a routine that hides the button, changes the sprite and shows it
 * again.
 */
#include "src/ui/top_navigation_button.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

// The button starts invisible and non-interactable, and stays so until Show is called.
void TopNavigationButton::Awake() {
  button = GetComponent<engine::Button>();
  if (!canvasGroup) return;
  canvasGroup->alpha = 0.0f;
  canvasGroup->interactable = false;
}

void TopNavigationButton::StopFade() {
  if (canvasGroup) world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
}

void TopNavigationButton::Hide() {
  if (!canvasGroup) return;
  // Turned off before the fade starts, so a button that is fading out takes no more presses.
  canvasGroup->interactable = false;
  StopFade();
  engine::DoFade(*canvasGroup, 0.0f, Speed())
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void TopNavigationButton::Show(float delayMultiplier) {
  if (!canvasGroup) return;
  StopFade();
  engine::Ref<engine::CanvasGroup> group = canvasGroup;
  engine::DoFade(*canvasGroup, 1.0f, Speed())
      .SetDelay(Speed() * delayMultiplier)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad)
      .OnComplete([group] {
        // The button becomes interactable only when fully visible. The captured reference is
        // checked because the group may be gone by then.
        if (group) group->interactable = true;
      });
}

const engine::Ref<engine::Sprite>& TopNavigationButton::IconFor(
    TopNavigationButtonStates state) const {
  switch (state) {
    case TopNavigationButtonStates::back:
      return backIcon;
    case TopNavigationButtonStates::backBlue:
      return backBlueIcon;
    case TopNavigationButtonStates::close:
      return closeIcon;
    case TopNavigationButtonStates::download:
      return downloadIcon;
    case TopNavigationButtonStates::flip:
      return flipIcon;
    case TopNavigationButtonStates::gallery:
      break;
  }
  // Serves gallery and also a value outside the enum.
  return galleryIcon;
}

void TopNavigationButton::SetButtonIcon(TopNavigationButtonStates state) {
  // A newer change wins: the older one must not swap the icon or fade in later.
  StopRoutine(iconRoutine_);
  iconRoutine_ = StartRoutine(RoutineSetButtonIcon(state));
}

engine::Routine TopNavigationButton::RoutineSetButtonIcon(TopNavigationButtonStates state) {
  Hide();
  co_await engine::WaitForSeconds(Speed());
  if (buttonIcon) buttonIcon->sprite = IconFor(state);
  co_await engine::WaitForSeconds(0.5);
  Show(1.0f);
}

void TopNavigationButton::Describe(engine::TypeBuilder<TopNavigationButton>& t) {
  t.field("buttonIcon", &TopNavigationButton::buttonIcon)
      .field("backIcon", &TopNavigationButton::backIcon)
      .field("backBlueIcon", &TopNavigationButton::backBlueIcon)
      .field("closeIcon", &TopNavigationButton::closeIcon)
      .field("downloadIcon", &TopNavigationButton::downloadIcon)
      .field("flipIcon", &TopNavigationButton::flipIcon)
      .field("galleryIcon", &TopNavigationButton::galleryIcon)
      .field("canvasGroup", &TopNavigationButton::canvasGroup)
      .field("tweenSpeed", &TopNavigationButton::tweenSpeed)
      .field("tweenEase", &TopNavigationButton::tweenEase)
      .method("Hide", &TopNavigationButton::Hide)
      .method("Show", &TopNavigationButton::Show);
}

}  // namespace lumora

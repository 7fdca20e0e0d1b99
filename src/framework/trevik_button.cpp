/*
 * Routes clicks on the engine button of the same object, and presses made in code, to an app state
 * change. Awake must have found that button before Press does anything.
 */
#include "src/framework/trevik_button.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/app/state_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void TrevikButton::Awake() {
  button = sceneObject().GetComponent<engine::Button>();
  if (!button) return;
  engine::Ref<TrevikButton> self(this);
  button->onClick.AddListener([self] {
    if (self && !self->pressing_) self->HandleClick();
  });
}

void TrevikButton::HandleClick() {
  if (buttonType != ButtonType::AppState || !targetState) return;
  if (auto* appState = Managers::Get<StateManager>(world())) {
    appState->ChangeToState(targetState.Get());
  }
}

void TrevikButton::Press() {
  if (!button || pressing_) return;
  // This path skips onClick, so other listeners on the button do not run.
  if (buttonType == ButtonType::AppState) {
    HandleClick();
    return;
  }
  pressing_ = true;
  // A click listener may destroy this component, so pressing_ is cleared only if it still exists.
  const engine::Ref<TrevikButton> self(this);
  button->onClick.Invoke();
  if (self) pressing_ = false;
}

void TrevikButton::Describe(engine::TypeBuilder<TrevikButton>& t) {
  t.field("buttonType", &TrevikButton::buttonType)
      .field("targetState", &TrevikButton::targetState)
      .method("Press", &TrevikButton::Press);
}

}  // namespace lumora

/*
 * Turns pointer events into a pressed flag and an onClick call, asking IsInteractable afresh at
 * press and at click, so a button made non-interactable while held does not fire.
 */
#include "engine/ui/button.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace lumora::engine {

bool Button::IsInteractable() const {
  return interactable && CanvasGroup::InteractionAllowed(sceneObject());
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

}  // namespace lumora::engine

#pragma once

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// An element that takes clicks. It reacts only when interactable and when no canvas group
// over it forbids interaction; a non-interactable button still catches the pointer, so the
// press does not fall through to what lies under it.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Button>& t);

  bool interactable = true;
  AuthoredEvent onClick;

  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  bool pressed_ = false;
};

}  // namespace lumora::engine

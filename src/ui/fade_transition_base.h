#pragma once

#include "engine/ui/canvas_group.h"
#include "src/ui/transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Fades a canvas group. Hidden means transparent, not interactable and not catching touches;
// with autoManageInteractable, a completed show gives back the interactivity the group had
// when it was reset, otherwise the owner turns it on itself.
class FadeTransitionBase : public TransitionBase {
 public:
  static void Describe(engine::TypeBuilder<FadeTransitionBase>& t);

  engine::Ref<engine::CanvasGroup> canvasGroup;
  bool autoManageInteractable = false;
  bool interactableCache = false;

  void Reset() override;
  void Show(std::function<void()> onComplete = {}) override;
  void Hide(std::function<void()> onComplete = {}) override;
  void KillAll() override;
};

}  // namespace lumora

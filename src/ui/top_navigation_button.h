#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The icons a top-bar button can wear.
enum class TopNavigationButtonStates {
  back = 0,
  backBlue = 1,
  close = 2,
  download = 3,
  flip = 4,
  gallery = 5
};

// One button of the top bar: fades in and out and changes its icon while it is invisible.
class TopNavigationButton : public engine::Component {
 public:
  engine::Ref<engine::Image> buttonIcon;
  engine::Ref<engine::Sprite> backIcon;
  engine::Ref<engine::Sprite> backBlueIcon;
  engine::Ref<engine::Sprite> closeIcon;
  engine::Ref<engine::Sprite> downloadIcon;
  engine::Ref<engine::Sprite> flipIcon;
  engine::Ref<engine::Sprite> galleryIcon;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<FloatData> tweenSpeed;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<engine::Button> button;

  // Not interactable at once; fades out.
  void Hide();
  // Fades in after tweenSpeed x delayMultiplier; interactable once the fade completes.
  void Show(float delayMultiplier);
  // Fades out, swaps the icon while invisible, and fades back in.
  void SetButtonIcon(TopNavigationButtonStates state);
  engine::Routine RoutineSetButtonIcon(TopNavigationButtonStates state);

  void Awake() override;

  static void Describe(engine::TypeBuilder<TopNavigationButton>& t);

 private:
  void StopFade();
  const engine::Ref<engine::Sprite>& IconFor(TopNavigationButtonStates state) const;
  float Speed() const { return tweenSpeed ? tweenSpeed->Value : 0.0f; }

  engine::RoutineHandle iconRoutine_;
};

}  // namespace lumora

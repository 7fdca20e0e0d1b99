#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class TransitionType {
  Fade = 0,
  FadeWithLogo = 1,
  SlideLeft = 2,
  SlideRight = 3,
  SlideUp = 4,
  SlideDown = 5,
  Custom = 6
};

// The full-screen cover that hides scene swaps: a tint faded in and out, with an optional
// logo. A new fade replaces a running one from the current alpha; the replaced fade's
// completion never runs.
class TransitionScreen : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TransitionScreen>& t);

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::CanvasGroup> screenTint;
  engine::Ref<engine::SceneObject> logo;
  bool autoHideOnInit = true;
  engine::Ref<FloatData> tweenSpeed;
  engine::Ref<EaseData> tweenEase;

  void Show(TransitionType type, std::function<void()> onComplete = {});
  void Hide(TransitionType type, std::function<void()> onComplete = {});
  void FadeIn(std::function<void()> onComplete);
  void FadeOut(std::function<void()> onComplete);
  void DelayHide(float delay, TransitionType type, std::function<void()> onComplete = {});
  engine::Routine RoutineDelayHide(float delay, TransitionType type,
                                   std::function<void()> onComplete);
  // On screen at all (fading in or out included), and all the way up.
  bool IsShowing() const;
  bool IsCovering() const;

  void SlideLeftIn();
  void SlideLeftOut();
  void SlideRightIn();
  void SlideRightOut();
  void SlideUpIn();
  void SlideUpOut();
  void SlideDownIn();
  void SlideDownOut();
  void CustomIn();
  void CustomOut();

  void Awake() override;

 private:
  void Fade(float to, std::function<void()> onComplete, bool deactivateAtEnd);
  void SetCanvasActive(bool active);
  void NotImplemented(TransitionType type);
};

}  // namespace lumora

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A panel of an experience scene that state handlers show and hide: `content` appears at once
// and its canvas group fades in after `showDelay`, or the whole panel appears after the delay.
// The panel's own object stays active (the delayed show runs on it); `content` is what comes
// and goes.
class ExperienceContentBase : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> content;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<FloatData> tweenSpeed;
  engine::Ref<EaseData> tweenEase;
  float showDelay = 2.0f;

  virtual void ShowContent();
  virtual void ShowContentWithDelay();
  virtual void HideContent();

  static void Describe(engine::TypeBuilder<ExperienceContentBase>& t);

 protected:
  void Awake() override;

 private:
  engine::Routine RoutineShowAfterDelay();
  void StopFades();
};

}  // namespace lumora

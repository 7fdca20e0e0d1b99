#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "src/framework/data_assets.h"

namespace lumora {

// A four-state fade counter: OUT, FADING_IN, IN, FADING_OUT, with `time` running 0..1. An
// instant handler completes a fade in one update; a timed one advances by its reciprocal
// duration per second of scaled time.
class TransitionHandler : public engine::Component {
 public:
  enum class States { OUT = 0, FADING_IN = 1, IN = 2, FADING_OUT = 3 };

  float time = 1.0f;  // matches the IN state it starts in
  float currentDurationReciprocal = 1.0f;
  bool instantTransition = true;
  States state = States::IN;

  float Time() const { return time; }
  States State() const { return state; }

  // A new object named "TransitionHandler" under `parent`, carrying a handler.
  static TransitionHandler& AddInstanceAsChild(engine::SceneObject& parent);

  void FadeIn();
  void FadeOut();
  // A duration below the float epsilon makes the handler instant.
  void SetDuration(const engine::Ref<FloatData>& duration);
  void ManagedUpdate();
};

}  // namespace lumora

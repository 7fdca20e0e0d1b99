/*
 * Steps a fade value between 0 and 1. FadeIn and FadeOut pick the direction, SetDuration sets the
 * speed, and ManagedUpdate moves the value and settles the state at the end of the range; without
 * those updates a fade does not advance.
 */
#include "src/framework/transition_handler.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"

namespace lumora {

namespace {
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
}

TransitionHandler& TransitionHandler::AddInstanceAsChild(engine::SceneObject& parent) {
  engine::SceneObject& object = parent.world().CreateObject("TransitionHandler", &parent);
  return object.AddComponent<TransitionHandler>();
}

void TransitionHandler::FadeIn() {
  // Reversing a running fade keeps time, so a fade-out caught at 0.3 climbs back from 0.3.
  if (state == States::OUT || state == States::FADING_OUT) state = States::FADING_IN;
}

void TransitionHandler::FadeOut() {
  if (state == States::FADING_IN || state == States::IN) state = States::FADING_OUT;
}

void TransitionHandler::SetDuration(const engine::Ref<FloatData>& duration) {
  // A missing duration counts as 0 seconds, hence instant.
  const float seconds = duration ? duration->Value : 0.0f;
  if (seconds < kEpsilon) {
    instantTransition = true;
    return;
  }
  instantTransition = false;
  // 0.5 seconds gives 2, so an update with a deltaTime of 0.25 moves time by 0.5 and a full fade
  // takes two.
  currentDurationReciprocal = 1.0f / seconds;
}

void TransitionHandler::ManagedUpdate() {
  const float step =
      instantTransition ? 1.0f : currentDurationReciprocal * world().time().deltaTime;
  if (state == States::FADING_IN) {
    time = std::min(1.0f, time + step);
    if (time > 1.0f - kEpsilon) {
      state = States::IN;
      time = 1.0f;
    }
  } else if (state == States::FADING_OUT) {
    time = std::max(0.0f, time - step);
    if (time < kEpsilon) {
      state = States::OUT;
      time = 0.0f;
    }
  }
}

}  // namespace lumora

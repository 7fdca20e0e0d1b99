/*
 * Turns a machine's change announcements into two authored events for one watched state. The exit
 * event fires inside the announcement, while the enter event goes through a routine that can delay
 * it.
 */
#include "src/framework/state_handler.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"

namespace lumora {

void StateHandlerBase::OnStateChange(State*, State*) {
  if (!stateMachine) return;
  // Both tests can pass in one call: after Reset and then DispatchOnStateChange, current and
  // previous are both the default state, so its handler exits and then enters.
  if (stateMachine->IsPreviousState(state.Get())) OnStateExit();
  if (stateMachine->IsCurrentState(state.Get())) OnStateEnter();
}

void StateHandlerBase::OnStateEnter() {
  if (!sceneObject().activeInHierarchy()) return;
  StartRoutine(RoutineOnStateEnter());
}

void StateHandlerBase::OnStateExit() { OnStateExitEvent.Invoke(); }

engine::Routine StateHandlerBase::RoutineOnStateEnter() {
  // A negative delay skips the loop just as 0 does.
  for (int frame = 0; frame < onEnterFrameDelay; ++frame) co_await engine::EndOfFrame();
  OnStateEnterEvent.Invoke();
}

}  // namespace lumora

namespace lumora {

void StateHandlerBase::Describe(engine::TypeBuilder<StateHandlerBase>& t) {
  t.base<StateListener>()
      .field("state", &StateHandlerBase::state)
      .field("onEnterFrameDelay", &StateHandlerBase::onEnterFrameDelay)
      .field("OnStateEnterEvent", &StateHandlerBase::OnStateEnterEvent)
      .field("OnStateExitEvent", &StateHandlerBase::OnStateExitEvent);
}

void StateHandler::Describe(engine::TypeBuilder<StateHandler>& t) { t.base<StateHandlerBase>(); }

}  // namespace lumora

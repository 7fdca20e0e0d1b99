#include "src/framework/state_handler.h"

#include "engine/core/scene_object.h"

namespace lumora {

void StateHandlerBase::OnStateChange(State*, State*) {
  if (!stateMachine) return;
  if (stateMachine->IsPreviousState(state.Get())) OnStateExit();
  if (stateMachine->IsCurrentState(state.Get())) OnStateEnter();
}

void StateHandlerBase::OnStateEnter() {
  if (!sceneObject().activeInHierarchy()) return;
  StartRoutine(RoutineOnStateEnter());
}

void StateHandlerBase::OnStateExit() { OnStateExitEvent.Invoke(); }

engine::Routine StateHandlerBase::RoutineOnStateEnter() {
  for (int frame = 0; frame < onEnterFrameDelay; ++frame) co_await engine::EndOfFrame();
  OnStateEnterEvent.Invoke();
}

}  // namespace lumora

#include "src/framework/state_listener.h"

namespace lumora {

void StateListener::OnStateChange(State*, State*) {}

void StateListener::Awake() {
  if (!stateMachine) return;
  Listen(stateMachine->OnStateChange,
         [this](State* current, State* previous) { OnStateChange(current, previous); });
}

}  // namespace lumora

/*
 * Connects a component to its machine in Awake, so that each change reaches the virtual
 * OnStateChange, which does nothing until a subclass overrides it.
 */
#include "src/framework/state_listener.h"

#include "engine/content/type_builder.h"

namespace lumora {

void StateListener::OnStateChange(State*, State*) {}

void StateListener::Awake() {
  // A machine assigned after Awake gets no subscription here.
  if (!stateMachine) return;
  Listen(stateMachine->OnStateChange,
         [this](State* current, State* previous) { OnStateChange(current, previous); });
}

}  // namespace lumora

namespace lumora {

void StateListener::Describe(engine::TypeBuilder<StateListener>& t) {
  t.field("stateMachine", &StateListener::stateMachine);
}

}  // namespace lumora

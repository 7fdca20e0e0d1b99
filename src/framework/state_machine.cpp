/*
 * Keeps a current and a previous state and announces moves between them. ChangeToState stores both
 * before raising the event and ChangeToPreviousState goes through it, while Reset writes the
 * fields silently, so a DispatchOnStateChange after it is what tells listeners.
 */
#include "src/framework/state_machine.h"

#include "engine/content/type_builder.h"

namespace lumora {

void StateMachine::ChangeToState(State* newState) {
  if (IsCurrentState(newState)) return;
  State* old = currentState.Get();
  previousState = old;
  currentState = newState;
  if (OnStateChange.HasListeners()) OnStateChange.Raise(newState, old);
}

void StateMachine::ChangeToPreviousState() {
  // Going back swaps the pair: after a move from Menu to Game, one call returns to Menu and a
  // second goes to Game again. With no previous state, or right after Reset, nothing happens.
  if (State* previous = previousState.Get()) ChangeToState(previous);
}

void StateMachine::Reset() {
  currentState = defaultState;
  previousState = defaultState;
}

void StateMachine::DispatchOnStateChange() {
  OnStateChange.Raise(currentState.Get(), previousState.Get());
}

int StateMachine::IndexOf(const State* state) const {
  // Null or an empty list gives 0, the same as the first entry; a state missing from a filled list
  // gives -1.
  if (!state || states.empty()) return 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].Get() == state) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace lumora

namespace lumora {

void StateMachine::Describe(engine::TypeBuilder<StateMachine>& t) {
  t.field("states", &StateMachine::states)
      .field("defaultState", &StateMachine::defaultState)
      .method("ChangeToState", &StateMachine::ChangeToState)
      .method("ChangeToPreviousState", &StateMachine::ChangeToPreviousState)
      .method("Reset", &StateMachine::Reset)
      .method("SetDefaultState", &StateMachine::SetDefaultState)
      .method("DispatchOnStateChange", &StateMachine::DispatchOnStateChange);
}

}  // namespace lumora

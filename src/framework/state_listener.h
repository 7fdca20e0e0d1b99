#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A component that reacts to the changes of a state machine: it subscribes when created and
// the subscription goes when it is destroyed.
class StateListener : public engine::Component {
 public:
  engine::Ref<StateMachine> stateMachine;

  virtual void OnStateChange(State* currentState, State* previousState);

  void Awake() override;

  static void Describe(engine::TypeBuilder<StateListener>& t);
};

}  // namespace lumora

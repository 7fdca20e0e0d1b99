#pragma once

#include "engine/core/authored_event.h"
#include "engine/core/routine.h"
#include "src/framework/state_listener.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

using StateEvent = engine::AuthoredEvent;

// Runs authored actions when one state of a machine is entered or left. The enter actions
// wait `onEnterFrameDelay` frame ends (0: at once, inside the change) and run only if the
// handler's object is active when the state is entered; a later exit does not cancel them.
class StateHandlerBase : public StateListener {
 public:
  engine::Ref<State> state;
  int onEnterFrameDelay = 1;
  StateEvent OnStateEnterEvent;
  StateEvent OnStateExitEvent;

  // Asks the machine rather than trusting the arguments, so that a nested change made by an
  // earlier listener is what counts.
  void OnStateChange(State* currentState, State* previousState) override;
  virtual void OnStateEnter();
  virtual void OnStateExit();
  virtual engine::Routine RoutineOnStateEnter();

  static void Describe(engine::TypeBuilder<StateHandlerBase>& t);
};

class StateHandler : public StateHandlerBase {
 public:
  static void Describe(engine::TypeBuilder<StateHandler>& t);
};

}  // namespace lumora

#pragma once

#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/framework/state.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A shared state machine asset: the current and previous state, and an announcement of every
// change. Several components of different scenes may share one machine.
class StateMachine : public engine::DataAsset {
 public:
  std::vector<engine::Ref<State>> states;
  engine::Ref<State> defaultState;
  engine::Ref<State> currentState;
  engine::Ref<State> previousState;

  // (currentState, previousState), raised after every change, synchronously.
  engine::Event<State*, State*> OnStateChange;

  // Does nothing for the current state. Both fields are updated before any listener runs; a
  // listener that changes state again runs that nested change at once.
  void ChangeToState(State* newState);
  void ChangeToPreviousState();
  bool IsCurrentState(const State* state) const { return currentState.Get() == state; }
  bool IsPreviousState(const State* state) const { return previousState.Get() == state; }
  // Current and previous become the default state; announces nothing.
  void Reset();
  void SetDefaultState(State* state) { defaultState = state; }
  State* GetCurrentState() const { return currentState.Get(); }
  void DispatchOnStateChange();
  int GetCurrentStateIndex() const { return IndexOf(currentState.Get()); }
  int GetDefaultStateIndex() const { return IndexOf(defaultState.Get()); }

  void OnEnable() override { Reset(); }

  static void Describe(engine::TypeBuilder<StateMachine>& t);

 private:
  int IndexOf(const State* state) const;
};

}  // namespace lumora

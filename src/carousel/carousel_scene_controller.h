#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/data/app_data.h"
#include "src/framework/state.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class DataManager;

// Starts the carousel scene's own flow once the app data is there: its state machine goes to
// the start state, whose authored handlers build the carousel.
class CarouselSceneController : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselSceneController>& t);

  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> startState;
  engine::Ref<AppData> appData;

  void Awake() override;
  void Start() override;

 private:
  void GoOn();
};

}  // namespace lumora

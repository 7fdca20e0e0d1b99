#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/data/experience_item_data.h"
#include "src/framework/state.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The root of an experience scene for devices without AR: no tracker scenes, no lens, just the
// visit and the intro. Overrides call the base unless they mean to replace it.
class ExperienceControllerNoARBase : public engine::Component {
 public:
  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> introState;
  engine::Ref<ExperienceItemData> experienceItemData;

  virtual void StartExperience();
  virtual void StartIntro() {}
  virtual void StopExperience() {}

  static void Describe(engine::TypeBuilder<ExperienceControllerNoARBase>& t);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace lumora

#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/state.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The landing page's entrance: "Home" when coming back from the carousel, "Splash" otherwise;
// and its enter button, which leaves the landing state.
class LandingSceneController : public engine::Component {
 public:
  engine::Ref<StateMachine> appStateMachine;
  engine::Ref<State> homeState;
  engine::Ref<State> carouselState;
  engine::Ref<State> leaveState;
  engine::Ref<engine::Animator> landingAnimator;

  static constexpr const char* LANDING_HOME_TRIGGER = "Home";
  static constexpr const char* LANDING_SPLASH_TRIGGER = "Splash";

  void OnEnterClick();

  void Awake() override;
  void Start() override { UpdateAnimation(); }

  static void Describe(engine::TypeBuilder<LandingSceneController>& t);

 private:
  void UpdateAnimation();
};

}  // namespace lumora

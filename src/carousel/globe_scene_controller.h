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

// Starts the globe scene's own state machine and moves the globe between its landing and
// carousel looks as the app state changes.
class GlobeSceneController : public engine::Component {
 public:
  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> globeStartState;
  engine::Ref<StateMachine> appStateMachine;
  engine::Ref<State> homeState;
  engine::Ref<State> carouselState;
  engine::Ref<engine::Animator> globeAnimator;

  static constexpr const char* GLOBE_HOME_TRIGGER = "Home";
  static constexpr const char* GLOBE_CAROUSEL_TRIGGER = "Carousel";
  static constexpr const char* GLOBE_INIT_CAROUSEL_TRIGGER = "InitCarousel";

  void Awake() override;
  void Start() override;

  static void Describe(engine::TypeBuilder<GlobeSceneController>& t);

 private:
  void UpdateAnimation();
  void SetTrigger(const char* trigger);
};

}  // namespace lumora

/*
 * The entrance trigger is chosen by the state the app came from, once in Start and again at each
 * state change. Awake has to run first, since it takes the machine and states from the state
 * manager, when there is one, in place of the authored ones. OnEnterClick uses the leave state
 * settled there.
 */
#include "src/carousel/landing_scene_controller.h"

#include "engine/content/type_builder.h"
#include "src/app/state_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void LandingSceneController::Awake() {
  if (StateManager* states = Managers::AppState(world())) {
    appStateMachine = states->appStateMachine;
    homeState = states->APP_HOME_STATE;
    carouselState = states->APP_CAROUSEL_STATE;
    leaveState = states->LEAVE_STATE;
  }
  if (appStateMachine) {
    Listen(appStateMachine->OnStateChange, [this](State*, State*) { UpdateAnimation(); });
  }
}

void LandingSceneController::UpdateAnimation() {
  if (!appStateMachine || !landingAnimator) return;
  // The current state is not looked at. With no previous carousel state, or with carouselState
  // unset, the splash trigger is chosen.
  const bool fromCarousel = carouselState && appStateMachine->IsPreviousState(carouselState.Get());
  landingAnimator->SetTrigger(fromCarousel ? LANDING_HOME_TRIGGER : LANDING_SPLASH_TRIGGER);
}

void LandingSceneController::OnEnterClick() {
  // The manager is looked up at each click; without one the click does nothing.
  if (StateManager* states = Managers::AppState(world())) states->ChangeToState(leaveState.Get());
}

void LandingSceneController::Describe(engine::TypeBuilder<LandingSceneController>& t) {
  t.field("appStateMachine", &LandingSceneController::appStateMachine)
      .field("homeState", &LandingSceneController::homeState)
      .field("carouselState", &LandingSceneController::carouselState)
      .field("leaveState", &LandingSceneController::leaveState)
      .field("landingAnimator", &LandingSceneController::landingAnimator)
      .method("OnEnterClick", &LandingSceneController::OnEnterClick);
}

}  // namespace lumora

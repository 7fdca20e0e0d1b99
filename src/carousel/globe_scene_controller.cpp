/*
 * App state changes are turned into animator triggers. Awake prefers the state manager's machine
 * and states to the authored ones and subscribes to changes; Start then moves the globe's own
 * machine to its start state and fires the trigger for the current app state. App states other
 * than home and carousel fire none.
 */
#include "src/carousel/globe_scene_controller.h"

#include "engine/content/type_builder.h"
#include "src/app/state_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void GlobeSceneController::Awake() {
  if (stateMachine) stateMachine->Reset();
  if (StateManager* states = Managers::AppState(world())) {
    appStateMachine = states->appStateMachine;
    homeState = states->APP_HOME_STATE;
    carouselState = states->APP_CAROUSEL_STATE;
  }
  if (!appStateMachine) return;
  Listen(appStateMachine->OnStateChange, [this](State*, State*) { UpdateAnimation(); });
  // When the scene wakes with the app already in the carousel, this trigger is set first and
  // Start's UpdateAnimation adds GLOBE_CAROUSEL_TRIGGER after it.
  if (carouselState && appStateMachine->IsCurrentState(carouselState.Get())) {
    SetTrigger(GLOBE_INIT_CAROUSEL_TRIGGER);
  }
}

void GlobeSceneController::Start() {
  if (stateMachine) stateMachine->ChangeToState(globeStartState.Get());
  UpdateAnimation();
}

void GlobeSceneController::UpdateAnimation() {
  if (!appStateMachine) return;
  if (homeState && appStateMachine->IsCurrentState(homeState.Get())) {
    SetTrigger(GLOBE_HOME_TRIGGER);
  } else if (carouselState && appStateMachine->IsCurrentState(carouselState.Get())) {
    SetTrigger(GLOBE_CAROUSEL_TRIGGER);
  }
}

void GlobeSceneController::SetTrigger(const char* trigger) {
  if (globeAnimator) globeAnimator->SetTrigger(trigger);
}

void GlobeSceneController::Describe(engine::TypeBuilder<GlobeSceneController>& t) {
  t.field("stateMachine", &GlobeSceneController::stateMachine)
      .field("globeStartState", &GlobeSceneController::globeStartState)
      .field("appStateMachine", &GlobeSceneController::appStateMachine)
      .field("homeState", &GlobeSceneController::homeState)
      .field("carouselState", &GlobeSceneController::carouselState)
      .field("globeAnimator", &GlobeSceneController::globeAnimator);
}

}  // namespace lumora

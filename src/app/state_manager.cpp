#include "src/app/state_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void StateManager::ManagedAwake() {
  if (!appStateMachine) {
    log().Error("StateManager: no app state machine");
    return;
  }
  Listen(appStateMachine->OnStateChange,
         [this](State* current, State*) { HandleStateChange(current); });
}

void StateManager::Enter(const engine::Ref<State>& state) {
  if (appStateMachine && state) appStateMachine->ChangeToState(state.Get());
}

void StateManager::ToPreviousState() {
  if (appStateMachine) appStateMachine->ChangeToPreviousState();
}

void StateManager::ChangeToState(State* state) {
  if (state && state == LEAVE_STATE.Get()) LeaveState();
}

void StateManager::LeaveState() {
  if (IsIn(APP_GALLERY_STATE)) {
    ToPreviousState();
  } else if (IsIn(APP_EXPERIENCE_STATE)) {
    LeaveExperience();
  }
}

void StateManager::LeaveExperience() {
  if (auto* view = Managers::Get<ViewManager>(world())) view->EnabledMainCameraAndLight();
  EnterCarousel();
}

void StateManager::HandleBackButtonPress() {
  if (IsIn(APP_OBNOARDING_STATE) || IsIn(APP_GALLERY_STATE)) {
    ToPreviousState();
  } else if (IsIn(APP_CAROUSEL_STATE)) {
    EnterLandingPage();
  } else if (IsIn(APP_EXPERIENCE_STATE)) {
    if (appStateMachine->IsPreviousState(APP_CAROUSEL_STATE.Get())) {
      ToPreviousState();
    } else {
      EnterCarousel();
    }
  }
}

void StateManager::HandleContextualButtonPress(TopNavigationStates navState) {
  switch (navState) {
    case TopNavigationStates::Home:
    case TopNavigationStates::Carousel:
      EnterGallery();
      break;
    case TopNavigationStates::ExperienceMain:
      log().Info("REQUEST CAMERA FLIP");
      break;
    case TopNavigationStates::ExperienceShare:
      log().Info("REQUEST SAVE IMAGE TO DEVICE");
      break;
    default:
      break;
  }
}

void StateManager::HandleStateChange(State* current) {
  auto* tracking = Managers::Get<AppTracking>(world());
  if (!tracking || !current) return;
  const auto is = [current](const engine::Ref<State>& state) { return state.Get() == current; };
  if (is(APP_CAROUSEL_STATE)) {
    tracking->TrackScreenEntry(AppScreen::Carousel);
  } else if (is(APP_GALLERY_STATE)) {
    tracking->TrackScreenEntry(AppScreen::Gallery);
  } else if (is(APP_HOME_STATE)) {
    tracking->TrackScreenEntry(AppScreen::Landing);
  } else if (is(APP_OBNOARDING_STATE)) {
    tracking->TrackScreenEntry(AppScreen::Onboarding);
  }
}

void StateManager::Describe(engine::TypeBuilder<StateManager>& t) {
  t.field("appStateMachine", &StateManager::appStateMachine)
      .field("APP_INIT_STATE", &StateManager::APP_INIT_STATE)
      .field("APP_READY_STATE", &StateManager::APP_READY_STATE)
      .field("APP_OBNOARDING_STATE", &StateManager::APP_OBNOARDING_STATE)
      .field("APP_HOME_STATE", &StateManager::APP_HOME_STATE)
      .field("APP_CAROUSEL_STATE", &StateManager::APP_CAROUSEL_STATE)
      .field("APP_EXPERIENCE_STATE", &StateManager::APP_EXPERIENCE_STATE)
      .field("APP_GALLERY_STATE", &StateManager::APP_GALLERY_STATE)
      .field("LEAVE_STATE", &StateManager::LEAVE_STATE)
      .method("SetToAppReadyState", &StateManager::SetToAppReadyState)
      .method("EnterLandingPage", &StateManager::EnterLandingPage)
      .method("EnterCarousel", &StateManager::EnterCarousel)
      .method("EnterExperience", &StateManager::EnterExperience)
      .method("EnterGallery", &StateManager::EnterGallery)
      .method("LeaveState", &StateManager::LeaveState)
      .method("LeaveExperience", &StateManager::LeaveExperience)
      .method("HandleBackButtonPress", &StateManager::HandleBackButtonPress);
}

}  // namespace lumora

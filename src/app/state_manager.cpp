/*
 * Runs the app's screen flow on top of a state machine. ManagedAwake subscribes to three sources:
 * the machine's own changes, the host's closed event and the arrival of app data. The data event
 * sets the ready flag, takes the queued start parameters and calls StartApp, which picks the first
 * screen. After that, leave and back requests look at the current state to choose the next one,
 * and each change comes back through HandleStateChange for tracking.
 */
#include "src/app/state_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/screen_sleep.h"
#include "src/app/experience_deep_linker.h"
#include "src/app/native_bridge.h"
#include "src/app/native_bridge_data.h"
#include "src/data/data_manager.h"
#include "src/data/json_data_manager.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "src/tracking/app_tracking.h"
#include "src/ui/toast_utils.h"

namespace lumora {

// Without a state machine nothing is subscribed, not even the data event, so the flow does not
// start from here.
void StateManager::ManagedAwake() {
  if (!appStateMachine) {
    log().Error("StateManager: no app state machine");
    return;
  }
  Listen(appStateMachine->OnStateChange,
         [this](State* current, State*) { HandleStateChange(current); });
  Listen(NativeBridge::StaticEvents(world()).OnPlexaClosedEventCalled,
         [this] { HandleOnPlexaClosedEvent(); });
  Listen(JSONDataManager::StaticEvents(world()).AppDataInitialised,
         [this] { HandleAppDataInitialised(); });
}

// Works once per registry: isDataReady is set on the first event and makes later ones return. It
// must be set before StartApp, which refuses to run without it.
void StateManager::HandleAppDataInitialised() {
  Managers* registry = Managers::instance(world());
  if (!registry || registry->isDataReady) return;
  registry->isDataReady = true;
  SetToAppReadyState();
  auto queued = NativeBridgeData::Instance(world());
  // The local shared_ptr keeps the parameters alive while StartApp runs, even though the shared
  // queue is cleared afterwards. Clearing it stops a later reader from taking them for a new
  // start.
  std::shared_ptr<StartParams> params = queued ? queued->QueueStartParams() : nullptr;
  if (!params) {
    StartApp("en", "");
    return;
  }
  StartApp(params->countryCode, params->contentID);
  queued->SetQueueStartParams(nullptr);
}

// Does nothing on a platform without the service.
void StateManager::KeepScreenAwake() {
  if (auto* screen = engine::GetService<engine::ScreenSleep>(world())) screen->SetNeverSleep(true);
}

// The order matters: data must be ready, then the locale is set, then a screen is entered, so the
// first screen already finds the chosen language. A contentID goes to the deep linker, which falls
// back to the landing page by itself if the address leads nowhere.
void StateManager::StartApp(const std::string& countryCode, const std::string& contentID) {
  KeepScreenAwake();
  Managers* registry = Managers::instance(world());
  if (!registry || !registry->isDataReady) {
    log().Error(
        "StartApp isDataReady is FALSE. StartApp was called before data was initialised or data "
        "failed to initialised");
    return;
  }
  if (auto* locale = LocaleManager::Find(world()))
    locale->SetLocaleFromCountryCodeString(countryCode);
  if (contentID.empty()) {
    log().Info("No deep link - Show Landing Page");
    EnterLandingPage();
  } else {
    log().Info("DEEP LINK TO CONTENT INDEX " + contentID);
    if (auto* linker = world().FindObjectOfType<ExperienceDeepLinker>()) {
      linker->InitDeepLinkWithAddress(contentID);
    } else {
      log().Warning("No deep linker in the app: showing the landing page");
      EnterLandingPage();
    }
  }
  // Once more after the flow has moved on; setting it twice is harmless.
  KeepScreenAwake();
}

// Target of the delayed call made by the back button on the home screen; does nothing if the
// bridge is gone by then.
void StateManager::DelayedClosePlexa() {
  if (auto bridge = NativeBridge::Instance(world())) bridge->ClosePlexa();
}

// Moves through here do nothing when the machine or the target state is not set, so a state left
// unassigned in content keeps the current screen.
void StateManager::Enter(const engine::Ref<State>& state) {
  if (appStateMachine && state) appStateMachine->ChangeToState(state.Get());
}

void StateManager::ToPreviousState() {
  if (appStateMachine) appStateMachine->ChangeToPreviousState();
}

// Compares identity, not names. With LEAVE_STATE unassigned no target can match, because a null
// state is turned away first.
void StateManager::ChangeToState(State* state) {
  if (state && state == LEAVE_STATE.Get()) LeaveState();
}

// The current state decides where leaving leads; a state without a branch, such as the carousel,
// stays put.
void StateManager::LeaveState() {
  auto* data = Managers::Get<DataManager>(world());
  if (IsIn(APP_HOME_STATE) || IsIn(APP_READY_STATE)) {
    // Missing user data counts as a first run, so onboarding is shown rather than skipped.
    const bool firstRun = !data || !data->userData || data->userData->firstRun;
    Enter(firstRun ? APP_OBNOARDING_STATE : APP_CAROUSEL_STATE);
  } else if (IsIn(APP_OBNOARDING_STATE)) {
    // Completion is recorded before the carousel is entered, so anything reacting to the change
    // sees it as done.
    if (data && data->userData) data->userData->OnboardingComplete();
    EnterCarousel();
  } else if (IsIn(APP_GALLERY_STATE)) {
    ToPreviousState();
  } else if (IsIn(APP_EXPERIENCE_STATE)) {
    LeaveExperience();
  }
}

// The main camera and light are switched back on and the toast is hidden before the state changes,
// so the carousel does not start without them.
void StateManager::LeaveExperience() {
  if (auto* view = Managers::Get<ViewManager>(world())) view->EnabledMainCameraAndLight();
  ToastUtils::HideToast(world());
  EnterCarousel();
}

void StateManager::HandleBackButtonPress() {
  if (IsIn(APP_HOME_STATE)) {
    log().Info("EXITING APP");
    if (auto* view = Managers::Get<ViewManager>(world()); view && view->scenesManager) {
      view->scenesManager->UnloadAdditiveScenes();
    }
    if (auto* tracking = Managers::Get<AppTracking>(world())) tracking->TrackAppExit();
    // The quit comes 0.3 s after the scene unload and the exit event were requested, not in the
    // same call.
    Invoke(
        "DelayedClosePlexa", [this] { DelayedClosePlexa(); }, 0.3f);
  } else if (IsIn(APP_OBNOARDING_STATE) || IsIn(APP_GALLERY_STATE)) {
    ToPreviousState();
  } else if (IsIn(APP_CAROUSEL_STATE)) {
    EnterLandingPage();
  } else if (IsIn(APP_EXPERIENCE_STATE)) {
    // Both branches end at the carousel; they differ in whether the machine steps back or makes a
    // new change. An experience entered from the gallery therefore does not return there. The
    // machine needs no null check, since IsIn is true only when it has a current state.
    if (appStateMachine->IsPreviousState(APP_CAROUSEL_STATE.Get())) {
      ToPreviousState();
    } else {
      EnterCarousel();
    }
  }
}

void StateManager::HandleContextualButtonPress(TopNavigationStates navState) {
  switch (navState) {
    // Both screens share one meaning for the button: open the gallery.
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

// Reports four screens by comparing the new state with the known ones. Init, ready and experience
// states match nothing and are not tracked here.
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

// Content refers to fields and methods by these strings, so renaming one also means changing the
// content that uses it.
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
      .method("HandleBackButtonPress", &StateManager::HandleBackButtonPress)
      .method("HandleOnPlexaClosedEvent", &StateManager::HandleOnPlexaClosedEvent);
}

}  // namespace lumora

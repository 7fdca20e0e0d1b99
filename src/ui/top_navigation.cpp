/*
 * Drives the top bar's three buttons and the debug menu. App state changes and the record button's
 * preview events both end in SetContextualButtonState, which stores navState and sets the buttons
 * to match. The press handlers read navState later: in ExperienceShare they raise the static
 * events, otherwise they call the state manager. Update separately times a many-finger hold that
 * toggles the debug menu.
 */
#include "src/ui/top_navigation.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "src/app/state_manager.h"
#include "src/capture/record_button_events.h"
#include "src/framework/managers.h"

namespace lumora {

namespace {

// Hide comes first to make the button non-interactable; the object is then switched off at once,
// without waiting for the fade.
void HideAndDeactivate(const engine::Ref<TopNavigationButton>& button) {
  if (!button) return;
  button->Hide();
  button->sceneObject().SetActive(false);
}

void ActivateAndShow(const engine::Ref<TopNavigationButton>& button, float delayMultiplier) {
  if (!button) return;
  button->sceneObject().SetActive(true);
  button->Show(delayMultiplier);
}

}  // namespace

void TopNavigation::Awake() {
  if (debugData) debugData->Reset();
}

// Only subscribes: no state is applied here, so the buttons stay as they are until the first event
// arrives.
void TopNavigation::Start() {
  // Listen removes these when the bar is destroyed, so nothing calls into a dead bar.
  if (appStateMachine) {
    Listen(appStateMachine->OnStateChange,
           [this](State* current, State* previous) { HandleAppStateChange(current, previous); });
  }
  RecordButtonEvents& record = RecordButtonEvents::Of(world());
  Listen(record.PreviewOpened, [this] { HandleExperiencePreviewOpen(); });
  Listen(record.PreviewClosed, [this] { HandleExperiencePreviewClose(); });
}

void TopNavigation::HandleAppStateChange(State* current, State*) {
  StateManager* app = Managers::Get<StateManager>(world());
  // The null check on current matters to the comparisons below: an empty state reference would
  // otherwise match a null state.
  if (!app || !current) return;
  const auto is = [current](const engine::Ref<State>& state) { return state.Get() == current; };
  TopNavigationStates next;
  if (is(app->APP_HOME_STATE)) {
    next = TopNavigationStates::Home;
  } else if (is(app->APP_OBNOARDING_STATE)) {
    next = TopNavigationStates::Onboarding;
  } else if (is(app->APP_CAROUSEL_STATE)) {
    next = TopNavigationStates::Carousel;
  } else if (is(app->APP_EXPERIENCE_STATE)) {
    // Entering the experience gives only the intro. ExperienceShare and ExperienceMain are set by
    // the preview opening and closing.
    next = TopNavigationStates::ExperienceIntro;
  } else if (is(app->APP_GALLERY_STATE)) {
    next = TopNavigationStates::Gallery;
  } else {
    // A state the bar does not know leaves navState and the buttons untouched.
    return;
  }
  SetContextualButtonState(next);
}

void TopNavigation::SetContextualButtonState(TopNavigationStates state) {
  navState = state;
  TopNavigationButtonStates backIcon;
  switch (state) {
    case TopNavigationStates::Home:
    case TopNavigationStates::Carousel:
      backIcon = TopNavigationButtonStates::backBlue;
      break;
    case TopNavigationStates::Onboarding:
      backIcon = TopNavigationButtonStates::back;
      break;
    case TopNavigationStates::ExperienceIntro:
    case TopNavigationStates::ExperienceMain:
    case TopNavigationStates::ExperienceShare:
    case TopNavigationStates::Gallery:
      backIcon = TopNavigationButtonStates::close;
      break;
    default:
      return;  // an unknown state is kept and changes nothing
  }
  if (state == TopNavigationStates::ExperienceShare) {
    ActivateAndShow(saveButton, 1.0f);
  } else {
    HideAndDeactivate(saveButton);
  }
  if (state == TopNavigationStates::Carousel) {
    // The multiplier stretches the wait before the fade-in, so the gallery button appears later
    // than one shown with 1.
    ActivateAndShow(galleryButton, 3.0f);
  } else {
    HideAndDeactivate(galleryButton);
  }
  // Runs even if the icon stays the same, so going from ExperienceIntro to ExperienceMain still
  // fades the close button out and in.
  if (backButton) backButton->SetButtonIcon(backIcon);
}

// While a capture is previewed, back closes the preview and the press never reaches the state
// manager, so the app stays on its screen.
void TopNavigation::BackButtonPressed() {
  if (navState == TopNavigationStates::ExperienceShare) {
    Events& events = StaticEvents(world());
    if (events.CloseCapturePreview.HasListeners()) events.CloseCapturePreview.Raise();
    return;
  }
  if (auto* app = Managers::Get<StateManager>(world())) app->HandleBackButtonPress();
}

void TopNavigation::ContextualButtonPressed() {
  if (navState == TopNavigationStates::ExperienceShare) {
    Events& events = StaticEvents(world());
    // With no record button listening there is no capture to save.
    if (!events.SaveCaptureToGallery.HasListeners()) return;
    log().Info("SaveCapture pressed on TopNavigation");
    events.SaveCaptureToGallery.Raise();
    return;
  }
  // The state goes along with the press, because the save and gallery buttons share this handler.
  if (auto* app = Managers::Get<StateManager>(world())) app->HandleContextualButtonPress(navState);
}

void TopNavigation::Update() {
  // A finger lifted this frame is still listed, as ended: it no longer holds.
  const engine::Input& input = world().Global<engine::Input>();
  int touches = 0;
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::TouchPhase phase = input.GetTouch(i).phase;
    if (phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled) ++touches;
  }
  const float now = static_cast<float>(world().time().time);
  // The count must exceed the trigger: with the default 3, it takes four fingers. Dropping to
  // three even for one frame restarts the timing.
  if (touches <= debugTouchTrigger) {
    holding = false;
    return;
  }
  if (!holding) {
    holding = true;
    holdStartTime = now;
    return;
  }
  if (now - holdStartTime < debugTimeTrigger) return;
  showingDebug = !showingDebug;
  if (debugMenu) debugMenu->SetActive(showingDebug);
  if (debugData) debugData->SetValue(showingDebug);
  // Forces a new full hold before the next toggle. With the default 15, a hold begun at time 100
  // toggles at about 115 and, if the fingers stay down, again at about 130.
  holding = false;
}

void TopNavigation::Describe(engine::TypeBuilder<TopNavigation>& t) {
  t.field("debugMenu", &TopNavigation::debugMenu)
      .field("debugData", &TopNavigation::debugData)
      .field("appStateMachine", &TopNavigation::appStateMachine)
      .field("backButton", &TopNavigation::backButton)
      .field("saveButton", &TopNavigation::saveButton)
      .field("galleryButton", &TopNavigation::galleryButton)
      .field("debugTouchTrigger", &TopNavigation::debugTouchTrigger)
      .field("debugTimeTrigger", &TopNavigation::debugTimeTrigger)
      .method("BackButtonPressed", &TopNavigation::BackButtonPressed)
      .method("ContextualButtonPressed", &TopNavigation::ContextualButtonPressed);
}

}  // namespace lumora

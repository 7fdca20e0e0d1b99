#pragma once

#include <string>

#include "engine/core/ref.h"
#include "src/app/top_navigation_states.h"
#include "src/framework/state_machine.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Owns the app's screen flow: the one place that decides moves between the landing page,
// onboarding, carousel, a running experience and the gallery. Screens ask it to move; the
// view manager and the scene controllers react to the machine's changes.
class StateManager : public TrevikManager {
 public:
  engine::Ref<StateMachine> appStateMachine;
  engine::Ref<State> APP_INIT_STATE;
  engine::Ref<State> APP_READY_STATE;
  engine::Ref<State> APP_OBNOARDING_STATE;
  engine::Ref<State> APP_HOME_STATE;
  engine::Ref<State> APP_CAROUSEL_STATE;
  engine::Ref<State> APP_EXPERIENCE_STATE;
  engine::Ref<State> APP_GALLERY_STATE;
  // Not a state of the machine: a target meaning "leave the current state".
  engine::Ref<State> LEAVE_STATE;

  void SetToAppReadyState() { Enter(APP_READY_STATE); }
  void EnterLandingPage() { Enter(APP_HOME_STATE); }
  void EnterCarousel() { Enter(APP_CAROUSEL_STATE); }
  void EnterExperience() { Enter(APP_EXPERIENCE_STATE); }
  void EnterGallery() { Enter(APP_GALLERY_STATE); }

  // Only LEAVE_STATE is acted on: it leaves the current state. Other targets are ignored.
  void ChangeToState(State* state);
  void LeaveState();
  void LeaveExperience();
  void HandleBackButtonPress();
  void HandleContextualButtonPress(TopNavigationStates navState);
  void HandleOnPlexaClosedEvent() { SetToAppReadyState(); }
  void DelayedClosePlexa();

  // The start hand-over: once the content data is in, the flow starts with the parameters
  // the host sent (English and no content id when none were queued).
  void HandleAppDataInitialised();
  void StartApp(const std::string& countryCode, const std::string& contentID);

  State* currentState() const {
    return appStateMachine ? appStateMachine->GetCurrentState() : nullptr;
  }
  bool IsIn(const engine::Ref<State>& state) const {
    return state && currentState() == state.Get();
  }

  void ManagedAwake() override;
  void ManagedUpdate() override {}

  static void Describe(engine::TypeBuilder<StateManager>& t);

 private:
  // The engine's never-sleep screen setting, when the platform has one.
  void KeepScreenAwake();
  void Enter(const engine::Ref<State>& state);
  void ToPreviousState();
  void HandleStateChange(State* current);
};

}  // namespace lumora

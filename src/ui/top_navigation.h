#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/app/top_navigation_states.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"
#include "src/ui/top_navigation_button.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The bar over every screen: a back button whose icon follows the screen, a save button while a
// capture is previewed and a gallery button on the carousel. It follows the app state and the
// record button's preview, and hands presses to the app state manager, or, while a capture is
// previewed, to the record button. A long many-finger hold toggles the debug menu.
class TopNavigation : public engine::Component {
 public:
  struct Events {
    engine::Event<> SaveCaptureToGallery;
    engine::Event<> CloseCapturePreview;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }

  engine::Ref<engine::SceneObject> debugMenu;
  engine::Ref<BoolData> debugData;
  engine::Ref<StateMachine> appStateMachine;
  engine::Ref<TopNavigationButton> backButton;
  engine::Ref<TopNavigationButton> saveButton;
  engine::Ref<TopNavigationButton> galleryButton;
  TopNavigationStates navState = TopNavigationStates::Home;
  int debugTouchTrigger = 3;
  float debugTimeTrigger = 15.0f;
  float holdStartTime = 0.0f;
  bool holding = false;
  bool showingDebug = false;

  void HandleAppStateChange(State* current, State* previous);
  void HandleExperiencePreviewOpen() {
    SetContextualButtonState(TopNavigationStates::ExperienceShare);
  }
  void HandleExperiencePreviewClose() {
    SetContextualButtonState(TopNavigationStates::ExperienceMain);
  }
  void SetContextualButtonState(TopNavigationStates state);
  void BackButtonPressed();
  void ContextualButtonPressed();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<TopNavigation>& t);
};

}  // namespace lumora

/*
 * Runs the views and swaps scenes as the app state changes. ManagedAwake sets up the views and
 * subscribes to the app state machine; from then on each announced change goes to
 * HandleAppStateChange, which picks at most one scenes manager call. ManagedUpdate passes the
 * frame step on to the views. Most other methods switch shared objects on and off or look up a
 * view, and leave the app state alone.
 */
#include "src/framework/view_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/app/state_manager.h"
#include "src/framework/main_camera_and_light.h"
#include "src/framework/managers.h"
#include "src/framework/view.h"
#include "src/loading/scenes_manager.h"
#include "src/ui/toast.h"
#include "src/ui/top_navigation.h"

namespace lumora {

void ViewManager::ManagedAwake() {
  // A reference that is already set wins; the lookup on this object is the fallback.
  if (!scenesManager) scenesManager = sceneObject().GetComponent<ScenesManager>();
  HideBlackout();
  for (const auto& view : views) {
    if (view) view->ManagedAwake();
  }
  // A registry without the app flow (a tool or test scene) has no state to follow.
  StateManager* appState = Managers::Get<StateManager>(world());
  // This exit comes after the views are set up, so they work without an app flow and only the
  // scene swaps are lost.
  if (!appState || !appState->appStateMachine) return;
  // Nothing here handles the state the machine is already in; the first swap comes with the next
  // announcement.
  Listen(appState->appStateMachine->OnStateChange,
         [this](State* current, State* previous) { HandleAppStateChange(current, previous); });
}

void ViewManager::ManagedUpdate() {
  for (const auto& view : views) {
    if (view) view->ManagedUpdate();
  }
}

void ViewManager::HandleAppStateChange(State* current, State* previous) {
  StateManager* appState = Managers::Get<StateManager>(world());
  // Rejecting a null current also keeps it from matching an unset state reference in the
  // comparisons below.
  if (!appState || !scenesManager || !current) return;
  const auto is = [current](const engine::Ref<State>& state) { return state.Get() == current; };
  // The first match wins, and a state not listed here leaves the loaded scenes as they are.
  if (is(appState->APP_HOME_STATE)) {
    scenesManager->LoadLandingScene();
  } else if (is(appState->APP_OBNOARDING_STATE)) {
    scenesManager->LoadOnBoardingScene();
  } else if (is(appState->APP_CAROUSEL_STATE)) {
    // The landing page hands over to the carousel under its own animation.
    scenesManager->LoadCarouselScene(previous != appState->APP_HOME_STATE.Get());
  } else if (is(appState->APP_EXPERIENCE_STATE) || is(appState->APP_READY_STATE)) {
    // Moving between these two states asks for the unload again.
    scenesManager->UnloadAdditiveScenes();
  } else if (is(appState->APP_GALLERY_STATE)) {
    scenesManager->LoadGalleryScene();
  }
}

void ViewManager::ShowBlackout() { engine::SetActiveIfSet(UIBlackout, true); }
void ViewManager::HideBlackout() { engine::SetActiveIfSet(UIBlackout, false); }
void ViewManager::ShowPermissionsPopOver() { engine::SetActiveIfSet(PermissionsPopOver, true); }
void ViewManager::HidePermissionsPopOver() { engine::SetActiveIfSet(PermissionsPopOver, false); }

void ViewManager::DisableMainCameraAndLight() {
  if (mainCameraAndLight) engine::SetActiveIfSet(mainCameraAndLight->content, false);
}

void ViewManager::EnabledMainCameraAndLight() {
  if (mainCameraAndLight) engine::SetActiveIfSet(mainCameraAndLight->content, true);
}

// Hides the canvas and both stamps together, whichever of them was showing.
void ViewManager::HideHashTags() {
  if (shareStampCanvas) shareStampCanvas->sceneObject().SetActive(false);
  engine::SetActiveIfSet(japanStamp, false);
  engine::SetActiveIfSet(standardStamp, false);
}

View* ViewManager::CurrentView() const {
  // The cast is made only for an index that is not negative. With three views, 0 to 2 pass and 3
  // gives null; with no views, every index does.
  if (currentViewIndex < 0 || static_cast<std::size_t>(currentViewIndex) >= views.size()) {
    return nullptr;
  }
  return views[static_cast<std::size_t>(currentViewIndex)].Get();
}

int ViewManager::GetViewIndex(const engine::DataAsset* viewData) const {
  for (std::size_t i = 0; i < views.size(); ++i) {
    // A null viewData matches nothing, not even a view whose own data is unset, so it ends in the
    // error below.
    if (views[i] && viewData && views[i]->Data() == viewData) return static_cast<int>(i);
  }
  log().Error((viewData ? viewData->name() : std::string("null")) +
              " not in the ViewManager's scene hierarchy");
  // 0 is also the first view's index, so the log entry is the only sign of a miss.
  return 0;
}

void ViewManager::LoadTestARScene() {
  if (scenesManager) scenesManager->LoadTestARScene();
}

void MainCameraAndLight::Describe(engine::TypeBuilder<MainCameraAndLight>& t) {
  t.field("content", &MainCameraAndLight::content);
}

void ViewManager::Describe(engine::TypeBuilder<ViewManager>& t) {
  t.base<TrevikManager>()
      .field("transitionScreen", &ViewManager::transitionScreen)
      .field("Toast", &ViewManager::Toast)
      .field("_topNav", &ViewManager::_topNav)
      .field("scenesManager", &ViewManager::scenesManager)
      .field("PermissionsPopOver", &ViewManager::PermissionsPopOver)
      .field("UIBlackout", &ViewManager::UIBlackout)
      .field("views", &ViewManager::views)
      .field("mainCameraAndLight", &ViewManager::mainCameraAndLight)
      .field("shareStampCanvas", &ViewManager::shareStampCanvas)
      .field("standardStamp", &ViewManager::standardStamp)
      .field("japanStamp", &ViewManager::japanStamp)
      .method("ShowBlackout", &ViewManager::ShowBlackout)
      .method("HideBlackout", &ViewManager::HideBlackout)
      .method("ShowPermissionsPopOver", &ViewManager::ShowPermissionsPopOver)
      .method("HidePermissionsPopOver", &ViewManager::HidePermissionsPopOver)
      .method("DisableMainCameraAndLight", &ViewManager::DisableMainCameraAndLight)
      .method("EnabledMainCameraAndLight", &ViewManager::EnabledMainCameraAndLight)
      .method("HideHashTags", &ViewManager::HideHashTags);
}

}  // namespace lumora

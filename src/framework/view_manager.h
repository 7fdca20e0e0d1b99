#pragma once

#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "src/framework/state.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class MainCameraAndLight;
class ScenesManager;
class Toast;
class TopNavigation;
class TransitionScreen;
class View;

// The manager that owns the screens' shared pieces (transition screen, toast, top bar, blackout,
// permissions pop-over, default camera and light, share stamps) and turns each app state change
// into the matching scene swap. It finds the scenes manager on its own object when it is set up.
class ViewManager : public TrevikManager {
 public:
  engine::Ref<engine::SceneObject> PermissionsPopOver;
  engine::Ref<engine::SceneObject> UIBlackout;
  static void Describe(engine::TypeBuilder<ViewManager>& t);

  engine::Ref<TransitionScreen> transitionScreen;
  engine::Ref<lumora::Toast> Toast;
  engine::Ref<TopNavigation> _topNav;
  TopNavigation* topNav() const { return _topNav.Get(); }
  std::vector<engine::Ref<View>> views;
  int currentViewIndex = 0;
  bool viewTransitioning = false;
  engine::Ref<ScenesManager> scenesManager;
  engine::Ref<MainCameraAndLight> mainCameraAndLight;
  engine::Ref<engine::Canvas> shareStampCanvas;
  engine::Ref<engine::SceneObject> standardStamp;
  engine::Ref<engine::SceneObject> japanStamp;

  void ManagedAwake() override;
  void ManagedUpdate() override;

  void HandleAppStateChange(State* current, State* previous);

  void ShowBlackout();
  void HideBlackout();
  void ShowPermissionsPopOver();
  void HidePermissionsPopOver();
  void DisableMainCameraAndLight();
  void EnabledMainCameraAndLight();
  void HideHashTags();

  // Null when the index is outside the registered views.
  View* CurrentView() const;
  // 0, with an error logged, for an asset no registered view carries.
  int GetViewIndex(const engine::DataAsset* viewData) const;
  // Screens change by app state (scene swaps), not by view: these do nothing.
  void GoToView(const engine::DataAsset*) {}
  void HandleOnboardingBack() {}
  int GetCurrentOnboardingPage() const { return -1; }
  void LoadTestARScene();
};

}  // namespace lumora

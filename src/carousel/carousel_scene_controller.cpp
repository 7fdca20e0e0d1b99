#include "src/carousel/carousel_scene_controller.h"

#include "engine/content/type_builder.h"

#include "src/data/data_manager.h"
#include "src/experience/ar_helper.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/ui/permissions.h"

namespace lumora {

void CarouselSceneController::Awake() {
  if (DataManager* dm = Managers::Data(world()); dm && !appData) appData = dm->appData;
  if (stateMachine) stateMachine->Reset();
}

void CarouselSceneController::Start() {
  // Opened on its own (a test scene), the data may still be on its way.
  if (appData && !appData->experienceDataList) {
    Listen(appData->OnAppDataLoaded, [this] { GoOn(); });
    return;
  }
  GoOn();
}

void CarouselSceneController::GoOn() {
  // An AR device whose lenses cannot see or hear yet is offered the permissions first.
  if (Managers::HasInitialised(world()) && ARHelper::Of(world()).isARCapable) {
    DataManager* data = Managers::Data(world());
    if (data && data->permissions && !data->permissions->HasFilterPermissions()) {
      if (auto* view = Managers::Get<ViewManager>(world())) view->ShowPermissionsPopOver();
    }
  }
  if (stateMachine && startState) stateMachine->ChangeToState(startState.Get());
}

void CarouselSceneController::Describe(engine::TypeBuilder<CarouselSceneController>& t) {
  t.field("stateMachine", &CarouselSceneController::stateMachine)
      .field("startState", &CarouselSceneController::startState)
      .field("appData", &CarouselSceneController::appData);
}

}  // namespace lumora

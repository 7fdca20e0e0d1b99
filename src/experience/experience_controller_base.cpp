/*
 * Runs an experience through its intro, lesson and lens states and ties each to an AR scene,
 * tracking events and saved progress. Awake subscribes to the state machine before Start makes the
 * first change, so OnStateChange handles that one too. The state handlers pass LoadARScene a scene
 * type; a tracker scene's effect base announces itself later, and OnEffectBaseAvailable sets it up
 * from the type and plane mode stored with the request. The effect base belongs to its scene, so
 * its destroy event clears the pointer held here.
 */
#include "src/experience/experience_controller_base.h"

#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_tracked_plane.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/app/standalone_helper.h"
#include "src/app/state_manager.h"
#include "src/capture/camera_record_button.h"
#include "src/capture/record_button_events.h"
#include "src/data/user_data.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/experience_visit.h"
#include "src/experience/face_controller.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "src/tracking/app_screen.h"
#include "src/tracking/app_tracking.h"
#include "src/ui/toast_utils.h"

namespace lumora {

void ExperienceControllerBase::Awake() {
  if (!stateMachine) return;
  // Reset comes before the subscription, so a change it raises is not taken for the start of a
  // state.
  stateMachine->Reset();
  Listen(stateMachine->OnStateChange,
         [this](State* current, State* previous) { OnStateChange(current, previous); });
}

void ExperienceControllerBase::Start() { StartExperience(); }

void ExperienceControllerBase::OnDestroy() {
  CancelInvoke(HEARTBEAT_INVOKE);
  ToastUtils::HideToast(world());
  // The state-change, preview and effect-base subscriptions were made through Listen and go
  // with this component; the effect base's destroy event must not call back into it either.
  StopListeningForEffectBase();
  if (effectBase) effectBase->OnEffectBaseDestroy.Remove(effectDestroyToken_);
  if (ViewManager* view = Managers::View(world())) view->HideHashTags();
}

void ExperienceControllerBase::StartExperience() {
  SetVisited();
  RecordButtonEvents& record = RecordButtonEvents::Of(world());
  Listen(record.PreviewOpened, [this] { MuteRewardAudio(); });
  Listen(record.PreviewClosed, [this] { UnmuteRewardAudio(); });
  // A standalone scene begins with the intro whatever the saved progress; within the app, an
  // unlocked lens skips intro and lesson.
  if (StandaloneHelper::IsSceneStandalone(world())) {
    StartExperienceStandAlone();
  } else {
    StartExperienceInApp();
  }
}

void ExperienceControllerBase::StartExperienceStandAlone() {
  if (stateMachine && introState) stateMachine->ChangeToState(introState.Get());
}

void ExperienceControllerBase::StartExperienceInApp() {
  State* entry = IsLensUnlocked() ? lensState.Get() : introState.Get();
  if (stateMachine && entry) stateMachine->ChangeToState(entry);
}

void ExperienceControllerBase::OnStateChange(State* currentState, State* /*previousState*/) {
  // Done ahead of the null test, so every change ends the running heartbeat, even one to no state.
  // Only the lens branch starts it again.
  CancelInvoke(HEARTBEAT_INVOKE);
  if (ViewManager* view = Managers::View(world())) view->HideHashTags();
  if (!currentState) return;
  if (currentState == introState.Get()) {
    StartIntro();
  } else if (currentState == lessonState.Get()) {
    StartLesson();
  } else if (currentState == lensState.Get()) {
    // Must be set before the first beat, which reads it. It stays false when the lens opens
    // outside the app's experience state, and the heartbeat then does not stop itself for that
    // reason.
    lensInAppFlow_ = AppInExperience();
    DispatchHeartbeat();
    // The first beat was sent just above, so the repeat waits one full period: with a period of
    // 10, beats fall at 0, 10 and 20 seconds.
    InvokeRepeating(
        HEARTBEAT_INVOKE, [this] { DispatchHeartbeat(); }, heartbeatPeriod, heartbeatPeriod);
    StartLens();
    // Comes after StartLens, so tracking hears of the effect's start before its unlock.
    UnlockLens();
  }
}

void ExperienceControllerBase::StartIntro() {
  if (!experienceItemData) return;
  // The intro needs no tracker: type None unloads the additive scenes.
  LoadARScene(ExperienceType::None, PlaneDetectionMode::None);
  if (AppTracking* tracking = Managers::AppTracking(world())) {
    tracking->TrackIntroStart(experienceItemData->address, LensName());
  }
}

void ExperienceControllerBase::StartLesson() {
  if (!experienceItemData) return;
  LoadARScene(experienceItemData->lessonType, experienceItemData->lessonPlaneDetectionMode);
  if (AppTracking* tracking = Managers::AppTracking(world())) {
    tracking->TrackChallengeStart(experienceItemData->address, LensName());
  }
}

void ExperienceControllerBase::StartLens() {
  if (!experienceItemData) return;
  LoadARScene(experienceItemData->lensType, experienceItemData->lensPlaneDetectionMode);
  if (AppTracking* tracking = Managers::AppTracking(world())) {
    tracking->TrackCameraEffectStart(experienceItemData->address, LensName(),
                                     experienceItemData->cameraEffectName);
  }
}

void ExperienceControllerBase::LoadARScene(ExperienceType type,
                                           PlaneDetectionMode planeDetectionMode) {
  ViewManager* view = Managers::View(world());
  ScenesManager* scenes = view ? view->scenesManager.Get() : nullptr;
  if (!scenes) return;
  // Stored before loading, because OnEffectBaseAvailable reads both once the scene's effect base
  // wakes. Without a scenes manager the earlier request's values stay.
  currentType = type;
  currentPlaneDetectionMode = planeDetectionMode;
  // Called before each tracker scene is loaded, so an effect base that wakes during the load is
  // not missed. The flag keeps a second request from adding a second subscription.
  const auto listenForEffectBase = [this] {
    if (listeningForAwake_) return;
    awakeToken_ = Listen(ExperienceEffectEvents::Of(world()).OnEffectBaseAwake,
                         [this](ExperienceEffectBase* arrived) { OnEffectBaseAvailable(arrived); });
    listeningForAwake_ = true;
  };
  switch (type) {
    case ExperienceType::None:
      scenes->UnloadAdditiveScenes();
      break;
    case ExperienceType::FaceTracker:
      listenForEffectBase();
      scenes->LoadFaceTrackerScene();
      break;
    case ExperienceType::PlaneTracker:
      listenForEffectBase();
      scenes->LoadPlaneTrackerScene();
      break;
    case ExperienceType::MarsFaceTracker:
      break;
  }
}

void ExperienceControllerBase::OnEffectBaseAvailable(ExperienceEffectBase* arrived) {
  // One arrival is enough: the subscription ends here, and the next tracker scene requested
  // subscribes again.
  StopListeningForEffectBase();
  if (!arrived) return;
  // The destroy callback does not say which effect base is going. If the replaced one stayed
  // subscribed, its destruction would clear the pointer to the new one.
  if (effectBase) effectBase->OnEffectBaseDestroy.Remove(effectDestroyToken_);
  effectBase = arrived;
  effectDestroyToken_ = Listen(arrived->OnEffectBaseDestroy, [this] { OnEffectBaseDestroy(); });
  // What follows concerns planes only; for a face scene the setup ends here.
  if (currentType != ExperienceType::PlaneTracker) return;
  arrived->AssignPlaneTemplate(arPlaneTemplate);
  if (arrived->planeTracker) arrived->planeTracker->SetDetectionMode(currentPlaneDetectionMode);
  if (arrived->cameraManager) arrived->cameraManager->SetAutoFocusRequested(true);
}

void ExperienceControllerBase::OnEffectBaseDestroy() {
  ToastUtils::HideToast(world());
  if (effectBase) effectBase->OnEffectBaseDestroy.Remove(effectDestroyToken_);
  effectBase = nullptr;
}

void ExperienceControllerBase::StopListeningForEffectBase() {
  // The flag, not the token, tells whether a subscription exists, since awakeToken_ keeps its old
  // value after removal.
  if (!listeningForAwake_) return;
  ExperienceEffectEvents::Of(world()).OnEffectBaseAwake.Remove(awakeToken_);
  listeningForAwake_ = false;
}

std::string ExperienceControllerBase::LensName() const {
  return experienceItemData ? ScreenName(experienceItemData->appScreen) : std::string();
}

bool ExperienceControllerBase::CanAccessUserData() const {
  return CanReachExperienceProgress(*this, experienceItemData.Get());
}

// Without progress data the lens counts as locked, so an experience in the app opens with its
// intro.
bool ExperienceControllerBase::IsLensUnlocked() const {
  const UserData* progress = ExperienceProgress(*this, experienceItemData.Get());
  return progress && progress->IsLensUnlocked(experienceItemData->address);
}

void ExperienceControllerBase::SetVisited() {
  RecordExperienceVisit(*this, experienceItemData.Get());
}

void ExperienceControllerBase::UnlockLens() {
  // Entering the lens state again ends here, so the unlock is reported and stored once.
  if (IsLensUnlocked()) return;
  UserData* progress = ExperienceProgress(*this, experienceItemData.Get());
  if (!progress) return;
  const int id = ExperienceProgressId(*this, *progress, *experienceItemData);
  // Without a slot the unlock cannot be kept, so it is not reported either: it would be
  // reported again on every entry.
  if (id == -1) return;
  if (AppTracking* tracking = Managers::AppTracking(world())) {
    tracking->TrackCameraEffectUnlocked(experienceItemData->address, LensName(),
                                        experienceItemData->cameraEffectName);
  }
  progress->UnlockLens(id);
}

// Without a state manager this is false, so a lens opened that way counts as outside the app's
// flow.
bool ExperienceControllerBase::AppInExperience() const {
  StateManager* app = Managers::AppState(world());
  return app && app->IsIn(app->APP_EXPERIENCE_STATE);
}

void ExperienceControllerBase::DispatchHeartbeat() {
  if (!experienceItemData) return;
  // Once the app has left the experience its scene stays under the cover until it is unloaded;
  // a beat then would be reported against the screen the app went on to.
  if (lensInAppFlow_ && !AppInExperience()) {
    CancelInvoke(HEARTBEAT_INVOKE);
    return;
  }
  if (AppTracking* tracking = Managers::AppTracking(world())) {
    tracking->TrackCameraEffectHeartbeat(experienceItemData->address, LensName(),
                                         experienceItemData->cameraEffectName);
  }
}

// The planes are scene objects of their own, so each one is deactivated in addition to the
// manager. Null entries are skipped, and a null manager leaves nothing to do.
void ExperienceControllerBase::DisableAllPlaneTrackers(engine::ARPlaneManager* planeManager) {
  if (!planeManager) return;
  planeManager->SetEnabled(false);
  for (engine::ARTrackedPlane* plane : planeManager->trackables()) {
    if (plane) plane->sceneObject().SetActive(false);
  }
}

void ExperienceControllerBase::Describe(engine::TypeBuilder<ExperienceControllerBase>& t) {
  t.field("stateMachine", &ExperienceControllerBase::stateMachine)
      .field("introState", &ExperienceControllerBase::introState)
      .field("lessonState", &ExperienceControllerBase::lessonState)
      .field("lensState", &ExperienceControllerBase::lensState)
      .field("experienceItemData", &ExperienceControllerBase::experienceItemData)
      .field("cameraRecordButton", &ExperienceControllerBase::cameraRecordButton)
      .field("arPlaneTemplate", &ExperienceControllerBase::arPlaneTemplate)
      .field("faceController", &ExperienceControllerBase::faceController)
      .field("faceMeshController", &ExperienceControllerBase::faceMeshController)
      .field("heartbeatPeriod", &ExperienceControllerBase::heartbeatPeriod)
      .method("StopExperience", &ExperienceControllerBase::StopExperience)
      .method("DispatchHeartbeat", &ExperienceControllerBase::DispatchHeartbeat);
}

}  // namespace lumora

/*
 * Runs an experience in two kinds of scene, told apart by the type of the current effect base. In
 * a plane scene it places one piece of content on a detected plane, or before the camera without
 * AR, then each frame scales the session origin and turns the content towards a set yaw. After the
 * audio and start tips it moves the shaku state machine to its start state, and that machine's
 * complete state moves the main one to the lens state. In a face scene it watches for head turns
 * and sets isDancingData. OnEffectBaseAvailable sets a scene up, and OnEffectBaseDestroy clears
 * what it left.
 */
#include "src/nigeria/nigeria_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/render_settings.h"
#include "engine/ui/event_system.h"
#include "src/capture/camera_record_button.h"
#include "src/experience/ar_helper.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/face_controller.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/transition_screen.h"
#include "src/nigeria/shaku_reward.h"
#include "src/ui/toast_utils.h"

namespace lumora {

namespace {
// Both values serve twice in RoutineAudioTip: as the toast's length and as the wait before the
// next step. Changing one keeps the two in line.
constexpr float kAudioTipSeconds = 3.0f;
constexpr float kStartTipSeconds = 3.0f;
// The smallest apparent size the content is shown at: content authored with `scaleMin` 0 (or
// a negative term) would otherwise ask for an infinite or mirrored session origin scale.
constexpr float kSmallestApparentSize = 0.01f;
}  // namespace

// ---- rules

bool NigeriaController::PhasePlaces(engine::TouchPhase phase) {
  // Began is left out because HandleTouch uses it to decide who owns the finger; phases that end a
  // touch place nothing.
  return phase == engine::TouchPhase::Moved || phase == engine::TouchPhase::Stationary;
}

// Returns the origin scale that gives the wanted apparent size, so the two are inverse: a larger
// origin makes the content look smaller. With scaleCorrection 0.5, scaleMin 0.5 and scaleMax 2, a
// height of 1 gives size 1 and scale 1, while a height of 0 gives size 0.5 and scale 2. The floor
// of 0.01 caps the scale at about 100.
float NigeriaController::TargetScale(float cameraHeight) const {
  // The upper bound is kept at 0 or more because std::clamp is undefined when its low bound
  // exceeds its high one, as a negative scaleMax would cause.
  const float h = std::clamp(cameraHeight, 0.0f, std::max(scaleMax, 0.0f));
  // The floor first, so a NaN from the content also ends at the floor.
  return 1.0f / std::max(kSmallestApparentSize, h * scaleCorrection + scaleMin);
}

// Yaw in degrees of the line from camera to content, ignoring height. Content straight along +z
// gives 0 and along +x gives 90, hence x before z in atan2.
float NigeriaController::FacingYaw(engine::Vector3 camera, engine::Vector3 content) {
  const engine::Vector3 d = content - camera;
  // With the camera directly above or below the content there is no direction to take, so the yaw
  // is fixed at 0.
  if (std::abs(d.x) < engine::kEpsilon && std::abs(d.z) < engine::kEpsilon) return 0.0f;
  return std::atan2(d.x, d.z) * engine::kRad2Deg;
}

// DeltaAngle takes the short way round, so going from 359 to 2 degrees counts as 3 and not 357.
// Passing the limit on one axis is enough. With no threshold set the limit is 0, and any
// measurable change counts.
bool NigeriaController::HeadTurned(engine::Vector3 previous, engine::Vector3 current) const {
  const float t = shakuRewardHeadThreshold ? shakuRewardHeadThreshold->Value : 0.0f;
  return std::abs(engine::DeltaAngle(previous.x, current.x)) > t * thresholdMultiplierX ||
         std::abs(engine::DeltaAngle(previous.y, current.y)) > t * thresholdMultiplierY ||
         std::abs(engine::DeltaAngle(previous.z, current.z)) > t * thresholdMultiplierZ;
}

// ---- lifecycle

void NigeriaController::Awake() {
  ExperienceControllerBase::Awake();
  if (shakuStateMachine) {
    Listen(shakuStateMachine->OnStateChange,
           [this](State* current, State* previous) { OnShakuSStateChange(current, previous); });
  }
}

void NigeriaController::OnDestroy() {
  // The content was instantiated into the effect's scene, so it does not go away with this
  // controller by itself.
  DestroyPlacement();
  StopListeningForCamera();
  ExperienceControllerBase::OnDestroy();
}

void NigeriaController::OnShakuSStateChange(State* currentState, State*) {
  // Other states of the shaku machine are ignored; matching is by the identity of the state
  // object.
  if (!currentState || currentState != shakuCompleteState.Get()) return;
  if (stateMachine && lensState) stateMachine->ChangeToState(lensState.Get());
}

void NigeriaController::ReplayExperience() {
  if (!stateMachine || !introState) return;
  ViewManager* view = Managers::HasInitialised(world()) ? Managers::View(world()) : nullptr;
  TransitionScreen* screen = view ? view->transitionScreen.Get() : nullptr;
  // With no screen to hide behind, the intro state is entered at once.
  if (!screen) {
    stateMachine->ChangeToState(introState.Get());
    return;
  }
  const engine::Ref<NigeriaController> self(this);
  const engine::Ref<TransitionScreen> shown(screen);
  // The state changes in the completion, when the tint is fully up, so the jump back to the intro
  // is not seen. Both Refs are tested because the fade takes time and either object may be gone by
  // then.
  screen->Show(TransitionType::Fade, [self, shown] {
    if (!self) return;
    self->stateMachine->ChangeToState(self->introState.Get());
    if (shown) shown->Hide(TransitionType::Fade);
  });
}

// ---- scenes

bool NigeriaController::InPlaneScene() const {
  return effectBase && effectBase->Type() == ExperienceType::PlaneTracker;
}

bool NigeriaController::InFaceScene() const {
  return effectBase && effectBase->Type() == ExperienceType::FaceTracker;
}

void NigeriaController::OnEffectBaseAvailable(ExperienceEffectBase* arrived) {
  // A scene that arrives before the last one announced its end: that one is left first.
  if (effectBase && effectBase.Get() != arrived) OnEffectBaseDestroy();
  // From here on the Ref to the scene is the new one, which is why the old scene had to be left
  // above: its cleanup reads effectBase.
  ExperienceControllerBase::OnEffectBaseAvailable(arrived);
  if (!arrived) return;
  if (arrived->Type() == ExperienceType::FaceTracker) {
    arCamera = arrived->SceneCamera();
    if (cameraRecordButton && arCamera) cameraRecordButton->SetTargetCamera(arCamera.Get(), false);
    if (shakuReward) shakuReward->SetTargetCanvasCamera(arCamera.Get());
    return;
  }
  if (arrived->Type() != ExperienceType::PlaneTracker) return;
  // Autofocus is requested while the user looks for a floor; InitChallenge withdraws the request
  // once content is placed.
  if (arrived->cameraManager) arrived->cameraManager->SetAutoFocusRequested(true);
  arCamera = arrived->SceneCamera();
  // Without AR no plane will be reported, so the content is placed straight away and the scanning
  // tips are skipped.
  if (!ARHelper::Of(world()).isARCapable) {
    PlaceBeforeCamera();
    return;
  }
  StopAllRoutines();
  StartRoutine(RoutineTip(TIP_1_COPY, ToastPosition::Middle, 0.0f));
  // The flag keeps a repeated announcement of the same scene from subscribing twice, which would
  // leave the first token without a way to be removed.
  if (arrived->planeTracker && !listeningForPlanes_) {
    planesToken_ =
        Listen(arrived->planeTracker->planesChanged,
               [this](const engine::ARPlanesChangedArgs& args) { OnPlanesChanged(args); });
    listeningForPlanes_ = true;
  }
}

void NigeriaController::OnEffectBaseDestroy() {
  // Needs effectBase to reach the plane tracker, so it comes before the base class handles the
  // departure.
  StopListeningForPlanes();
  ExperienceControllerBase::OnEffectBaseDestroy();
  // The tips belong to the scene that went: none of them may run on into the next one.
  StopAllRoutines();
  DestroyPlacement();
  // Clearing both flags makes the next face scene hook up its own controller and wait for its own
  // camera.
  lensInit = false;
  cameraInit = false;
  if (isDancingData) isDancingData->Reset();
  StopListeningForCamera();
}

void NigeriaController::StopListeningForPlanes() {
  if (!listeningForPlanes_) return;
  // Cleared even if the tracker is already gone, so a later scene can subscribe again.
  listeningForPlanes_ = false;
  if (effectBase && effectBase->planeTracker) {
    effectBase->planeTracker->planesChanged.Remove(planesToken_);
  }
}

void NigeriaController::StopListeningForCamera() {
  if (faceController) faceController->OnCameraStarted.Remove(cameraToken_);
  cameraToken_ = {};
}

void NigeriaController::DestroyPlacement() {
  if (activePlacement) world().Destroy(*activePlacement);
  // A null placement is also what lets InitChallenge place content again.
  activePlacement = nullptr;
}

void NigeriaController::Update() {
  if (InPlaneScene()) {
    // Touch comes first, so content placed in this frame is already scaled and turned in the same
    // frame.
    HandleTouch();
    UpdateScale();
    UpdateRotation();
  } else if (InFaceScene()) {
    UpdateFaceScene();
  }
}

// ---- the challenge on the floor

void NigeriaController::OnPlanesChanged(const engine::ARPlanesChangedArgs& args) {
  // Changes that only update or remove planes do not count; the second tip waits for the first new
  // plane.
  if (args.added.empty()) return;
  // One new plane is enough: the listener is removed, so later planes do not restart the tip.
  StopListeningForPlanes();
  // Cancels the first tip if it is still waiting out tipDelay, so it cannot appear over the
  // second.
  StopAllRoutines();
  StartRoutine(RoutineTip(TIP_2_COPY, ToastPosition::Middle, 0.0f));
}

void NigeriaController::HandleTouch() {
  const engine::Input& input = world().Global<engine::Input>();
  if (input.touchCount() < 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  const bool overUI = world().Global<engine::EventSystem>().IsPointerOverUI(touch.fingerId);
  // A finger that came down on a button stays the button's, wherever it moves.
  if (touch.phase == engine::TouchPhase::Began) {
    // Stores the finger that started on the UI, or -1 when the newest touch started elsewhere.
    // Dragging that finger off the button then still places nothing.
    uiFingerId_ = overUI ? touch.fingerId : -1;
    return;
  }
  // The live overUI test covers the opposite case, a finger that started on the floor and slid
  // onto a button.
  if (!PhasePlaces(touch.phase) || overUI || touch.fingerId == uiFingerId_) return;
  const std::vector<engine::ARRaycastHit> hits = effectBase->RaycastARPlanes(touch.position);
  if (hits.empty()) return;
  const engine::Vector3 p = hits.front().pose.position;
  // The first valid touch creates the content. Later ones move it only while the shaku machine is
  // in its init state, so it stays put once the challenge has started.
  if (!activePlacement) {
    InitChallenge(p);
  } else if (shakuStateMachine && shakuStateMachine->IsCurrentState(shakuInitState.Get())) {
    UpdateActivePlacement(p);
  }
}

void NigeriaController::PlaceBeforeCamera() {
  if (!arCamera || !effectBase || !effectBase->sessionOrigin) return;
  effectBase->sessionOrigin->SyncCamera();
  const engine::Transform& view = arCamera->transform();
  engine::Vector3 ahead = view.forward();
  ahead.y = 0.0f;
  // Looking straight up or down leaves no level direction, and normalising a zero vector has no
  // meaningful result, so a fixed forward is used.
  ahead = ahead.Magnitude() < engine::kEpsilon ? engine::Vector3::Forward() : ahead.Normalized();
  // With the camera at (0, 1.5, 0) looking along +z, noARDistance 2 and noARDrop 1.2 put the
  // content at (0, 0.3, 2).
  InitChallenge(view.position() + ahead * noARDistance + engine::Vector3::Down() * noARDrop);
}

void NigeriaController::InitChallenge(engine::Vector3 position) {
  // One placement at a time: a second call does nothing until DestroyPlacement has run.
  if (activePlacement || !templateToPlace || !effectBase) return;
  engine::SceneObject& placed =
      engine::Instantiate(*templateToPlace, effectBase->sceneObject().scene());
  // Must be set before UpdateActivePlacement, which returns early while it is null.
  activePlacement = &placed;
  DisableAllPlaneTrackers(effectBase->planeTracker.Get());
  UpdateActivePlacement(position);
  // Ends the scanning tips. It has to come before RoutineAudioTip is started, or it would stop
  // that one as well.
  StopAllRoutines();
  ToastUtils::HideToast(world());
  StartRoutine(RoutineAudioTip());
  if (effectBase->cameraManager) effectBase->cameraManager->SetAutoFocusRequested(false);
}

void NigeriaController::UpdateActivePlacement(engine::Vector3 position) {
  if (!activePlacement) return;
  activePlacement->transform().SetPosition(position);
  if (effectBase && effectBase->sessionOrigin) {
    // The anchor is kept in session space, where it stays the same while UpdateScale changes the
    // origin's scale and position.
    anchor_ = effectBase->sessionOrigin->transform().InverseTransformPoint(position);
  }
}

// The caller must have checked effectBase and its session origin, as UpdateScale does.
float NigeriaController::SessionHeight(engine::Vector3 worldPoint) const {
  return effectBase->sessionOrigin->transform().InverseTransformPoint(worldPoint).y;
}

void NigeriaController::UpdateScale() {
  if (!activePlacement || !arCamera || !effectBase || !effectBase->sessionOrigin) return;
  engine::Transform& origin = effectBase->sessionOrigin->transform();
  // Heights in session space are the room's metres, whatever scale the origin has now.
  const float h = SessionHeight(arCamera->transform().position()) - anchor_.y;
  const float target = TargetScale(h);
  // A share of the remaining gap, not a fixed step: 0.02 s with scaleLerpTime 5 gives 0.1, so a
  // scale of 1 heading for 2 becomes 1.1 this frame.
  const float t = world().time().smoothDeltaTime * scaleLerpTime;
  origin.SetLocalScale(engine::Vector3::Lerp(origin.localScale(), {target, target, target}, t));
  // The origin scales about the content's spot, so the floor stays under the content.
  const engine::Vector3 content = activePlacement->transform().position();
  // Has to follow the new scale, because TransformPoint uses it. With an unrotated origin at 0 and
  // the anchor and content both at x = 1, doubling the scale sends the anchor to x = 2, so the
  // origin moves by -1 and the two meet again.
  origin.SetPosition(origin.position() + (content - origin.TransformPoint(anchor_)));
}

void NigeriaController::UpdateRotation() {
  if (!activePlacement || !arCamera) return;
  engine::Transform& content = activePlacement->transform();
  const float yaw =
      FacingYaw(arCamera->transform().position(), content.position()) + facingYawOffset;
  const float t = world().time().smoothDeltaTime * rotateLerpTime;
  const engine::Quaternion turned =
      engine::Quaternion::Slerp(content.rotation(), engine::Quaternion::Euler(0, yaw, 0), t);
  // Only the yaw of the blend is kept, so the content stands upright even if its earlier rotation
  // was tilted.
  content.SetRotation(engine::Quaternion::Euler(0, turned.EulerAngles().y, 0));
}

// The key is taken by value because the routine suspends before using it, and a reference could
// outlive the caller's string. It ends when the toast is shown, not when it disappears, so callers
// wait separately.
engine::Routine NigeriaController::RoutineTip(std::string key, ToastPosition position,
                                              float seconds) {
  ToastUtils::HideToast(world());
  co_await engine::WaitForSeconds(tipDelay);
  ToastUtils::ShowLocalisedToast(world(), key, position, seconds, 0.0f);
}

// Takes two tip delays plus two tips of 3 seconds before the challenge starts: 7 seconds with a
// tipDelay of 0.5. If the routine is stopped on the way, as when the scene goes, the start state
// is not entered from here.
engine::Routine NigeriaController::RoutineAudioTip() {
  co_await RoutineTip(TIP_3_COPY, ToastPosition::Audio, kAudioTipSeconds);
  co_await engine::WaitForSeconds(kAudioTipSeconds);
  co_await RoutineTip(START_COPY, ToastPosition::Middle, kStartTipSeconds);
  co_await engine::WaitForSeconds(kStartTipSeconds);
  if (shakuStateMachine && shakuStartState) shakuStateMachine->ChangeToState(shakuStartState.Get());
}

// ---- the lens

void NigeriaController::UpdateFaceScene() {
  if (!lensInit) {
    // Set before the checks below, so the set-up runs once per scene, even when there is no face
    // controller.
    lensInit = true;
    // The face scene has just come in with whatever sky it brings: light the lens by that
    // sky, not by the one the previous scene left.
    world().Global<engine::RenderSettings>().RefreshEnvironmentLighting();
    faceController = effectBase->faceController;
    if (!faceController) return;
    // Subscribed before asking whether the camera has already started, so both an early and a
    // later start lead to OnCameraStarted.
    cameraToken_ = Listen(faceController->OnCameraStarted, [this] { OnCameraStarted(); });
    // A camera that started before the lens was hooked up has nothing left to announce.
    if (faceController->cameraStarted()) OnCameraStarted();
    return;
  }
  // Head movement waits for the camera, since previousAngle has no valid starting value before
  // then.
  if (cameraInit) ProcessFaceMovement();
}

void NigeriaController::OnCameraStarted() {
  // One start is enough, so the listener goes as soon as it has been heard.
  StopListeningForCamera();
  cameraInit = true;
  if (isDancingData) isDancingData->Reset();
  // Takes the present angle as the baseline; otherwise the first comparison would be against an
  // old angle and could count as a turn.
  if (faceController) previousAngle = faceController->transform().localEulerAngles();
}

void NigeriaController::ProcessFaceMovement() {
  if (!faceController) return;
  const engine::Vector3 current = faceController->transform().localEulerAngles();
  // Sets the flag and does not clear it: once a turn is seen it stays set until a reset at camera
  // start or when the scene goes.
  if (HeadTurned(previousAngle, current) && isDancingData) isDancingData->SetValue(true);
  // Stored on every call, so the comparison is from one frame to the next. With a limit of 2
  // degrees, a slow turn of 1 degree per frame does not count however far it goes.
  previousAngle = current;
}

void NigeriaController::MuteRewardAudio() {
  if (shakuReward) shakuReward->MuteAudio();
}

void NigeriaController::UnmuteRewardAudio() {
  if (shakuReward) shakuReward->UnmuteAudio();
}

// Run-time state such as activePlacement, lensInit and previousAngle is not registered; the
// registered fields are the references, tip keys and tuning values.
void NigeriaController::Describe(engine::TypeBuilder<NigeriaController>& t) {
  t.base<ExperienceControllerBase>()
      .field("templateToPlace", &NigeriaController::templateToPlace)
      .field("shakuStateMachine", &NigeriaController::shakuStateMachine)
      .field("shakuStartState", &NigeriaController::shakuStartState)
      .field("shakuInitState", &NigeriaController::shakuInitState)
      .field("shakuCompleteState", &NigeriaController::shakuCompleteState)
      .field("shakuReward", &NigeriaController::shakuReward)
      .field("scaleLerpTime", &NigeriaController::scaleLerpTime)
      .field("rotateLerpTime", &NigeriaController::rotateLerpTime)
      .field("facingYawOffset", &NigeriaController::facingYawOffset)
      .field("scaleMin", &NigeriaController::scaleMin)
      .field("scaleMax", &NigeriaController::scaleMax)
      .field("scaleCorrection", &NigeriaController::scaleCorrection)
      .field("shakuRewardHeadThreshold", &NigeriaController::shakuRewardHeadThreshold)
      .field("isDancingData", &NigeriaController::isDancingData)
      .field("thresholdMultiplierX", &NigeriaController::thresholdMultiplierX)
      .field("thresholdMultiplierY", &NigeriaController::thresholdMultiplierY)
      .field("thresholdMultiplierZ", &NigeriaController::thresholdMultiplierZ)
      .field("TIP_1_COPY", &NigeriaController::TIP_1_COPY)
      .field("TIP_2_COPY", &NigeriaController::TIP_2_COPY)
      .field("TIP_3_COPY", &NigeriaController::TIP_3_COPY)
      .field("START_COPY", &NigeriaController::START_COPY)
      .field("tipDelay", &NigeriaController::tipDelay)
      .field("noARDistance", &NigeriaController::noARDistance)
      .field("noARDrop", &NigeriaController::noARDrop)
      .method("ReplayExperience", &NigeriaController::ReplayExperience);
}

}  // namespace lumora

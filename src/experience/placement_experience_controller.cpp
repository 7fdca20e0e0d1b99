/*
 * Leads the user through an experience in which an object is placed in the room: an intro with the
 * lesson slides, a placement step, then the lens. The lesson's continue button changes to
 * `lessonState` and the reward button to `lensState`. In between, `OnARReady` creates the marker,
 * `Update` shows the place button while the spot is good, and `Place` swaps the marker for the
 * real object. `activeLesson` and `activePlacement` track what was instantiated, so that each step
 * can clear what an earlier one left.
 */
#include "src/experience/placement_experience_controller.h"

#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "src/capture/camera_record_button.h"
#include "src/experience/door_placement_preview.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/experience_unlock_reward_button.h"
#include "src/experience/experience_video_controller.h"
#include "src/experience/insight_continue_button.h"
#include "src/experience/insight_slide_show.h"
#include "src/experience/placement_helper.h"

namespace lumora {

void PlacementExperienceController::Awake() {
  GenericExperienceController::Awake();
  // Buttons cannot drop one listener, so each listener checks that this controller lives.
  const engine::Ref<PlacementExperienceController> self(this);
  if (placeButton) {
    placeButton->onClick.AddListener([self] {
      if (self) self->Place();
    });
    // Hidden until `Update` finds a marker on a spot where placing is allowed.
    placeButton->sceneObject().SetActive(false);
  }
  if (rewardButton) {
    Listen(rewardButton->OnButtonClicked, [this] {
      if (stateMachine && lensState) stateMachine->ChangeToState(lensState.Get());
    });
  }
  // The marker needs the rig's camera and the scene's raycast manager, so it waits for the rig to
  // be looked up.
  Listen(OnARReady, [this] { AimMarker(); });
  engine::SetActiveIfSet(lensContent, false);
}

void PlacementExperienceController::StartIntro() {
  // The intro may be entered again after a placement, so what is left of the last round goes
  // first.
  ClearChallenge();
  engine::SetActiveIfSet(lensContent, false);
  GenericExperienceController::StartIntro();
  // A lesson that is still up is kept, so entering the intro twice does not stack two of them.
  if (lessonTemplate && !activeLesson) ShowLesson();
}

void PlacementExperienceController::ShowLesson() {
  engine::SceneObject& lesson = engine::Instantiate(*lessonTemplate, &sceneObject());
  activeLesson = &lesson;
  auto* slides = lesson.GetComponentInChildren<InsightSlideShow>(true);
  // Tags left empty here keep the captions authored in the lesson template.
  if (slides) slides->SetSlideTags(slide1Tag, slide2Tag, slide3Tag);
  // The video controller reads its clip a frame after it wakes, so it can be set here.
  auto* video = lesson.GetComponentInChildren<ExperienceVideoController>(true);
  if (video && !videoClipName.empty()) video->videoClipName = videoClipName;
  // The way on from the lesson hangs on this button; without it the lesson stays up and nothing
  // here moves to the next state.
  InsightContinueButton* next = slides ? slides->continueButton.Get() : nullptr;
  if (!next || !next->button) {
    log().Error("PlacementExperienceController: the lesson has no continue button");
    return;
  }
  const engine::Ref<PlacementExperienceController> self(this);
  // The button belongs to the lesson and this controller to the scene around it, so the listener
  // checks that the controller and both state refs are still there.
  next->button->onClick.AddListener([self] {
    if (self && self->stateMachine && self->lessonState) {
      self->stateMachine->ChangeToState(self->lessonState.Get());
    }
  });
}

void PlacementExperienceController::StartLesson() {
  RemoveLesson();
  engine::SetActiveIfSet(lensContent, false);
  GenericExperienceController::StartLesson();
}

void PlacementExperienceController::StartLens() {
  RemoveLesson();
  // Ends the aiming, in case the lens is reached without anything having been placed. An object
  // already placed is not destroyed here.
  if (placement) placement->Dispose();
  HideRewardButton();
  engine::SetActiveIfSet(lensContent, true);
  GenericExperienceController::StartLens();
}

void PlacementExperienceController::OnEffectBaseAvailable(ExperienceEffectBase* arrived) {
  GenericExperienceController::OnEffectBaseAvailable(arrived);
  // Capture films what the AR scene's camera sees: the room's or the face's.
  if (!arrived || !cameraRecordButton) return;
  // An arriving scene without a camera leaves the record button's present target in place.
  if (engine::Camera* camera = arrived->SceneCamera()) {
    cameraRecordButton->SetTargetCamera(camera, false);
  }
}

void PlacementExperienceController::AimMarker() {
  const bool inLesson = stateMachine && stateMachine->IsCurrentState(lessonState.Get());
  // Aiming belongs to the lesson state and needs a live rig. Once something is placed, a repeated
  // `OnARReady` must not bring the marker back.
  if (!inLesson || !effectBase || !arSessionOrigin || activePlacement) return;
  // An existing `previewObject` means a marker is already out, so a second one is not created.
  if (!placement || !previewTemplate || placement->previewObject) return;
  // Parented to the tracker scene, as the placed object is later, so that both live under the rig
  // they are positioned by.
  engine::SceneObject& marker = engine::Instantiate(*previewTemplate, &effectBase->sceneObject());
  placement->previewObject = marker.GetComponent<DoorPlacementPreview>();
  placement->arRaycastManager = effectBase->raycastManager;
  // `arCamera` is filled before `OnARReady` is raised, which is what makes it usable here.
  placement->camera = arCamera;
}

void PlacementExperienceController::OnEffectBaseDestroy() {
  // The placed object sits below the effect base, so it is cleared before the base class handles
  // the loss of that scene.
  ClearChallenge();
  GenericExperienceController::OnEffectBaseDestroy();
}

void PlacementExperienceController::Update() {
  // The base update is what finds the rig and raises `OnARReady`; without this call no marker
  // would appear.
  GenericExperienceController::Update();
  const bool canPlace = placement && placement->previewObject && placement->safeToPlace;
  // `SetActive` is called only when the state changes, not on every frame.
  if (placeButton && placeButton->sceneObject().activeSelf() != canPlace) {
    placeButton->sceneObject().SetActive(canPlace);
  }
}

void PlacementExperienceController::Place() {
  // Checked again, because the state may have changed since `Update` last showed the button.
  if (!placement || !placement->previewObject || !placement->safeToPlace || !effectBase) return;
  if (!templateToPlace) return;
  // `spot` refers to the marker's own transform, so position and rotation are copied to the new
  // object before `Dispose` ends the placement.
  const engine::Transform& spot = placement->previewObject->sceneObject().transform();
  engine::SceneObject& placed = engine::Instantiate(*templateToPlace, &effectBase->sceneObject());
  placed.transform().SetPosition(spot.position());
  placed.transform().SetRotation(spot.rotation());
  // From here `AimMarker` makes no new marker, until `ClearChallenge` destroys the object and
  // resets this ref.
  activePlacement = &placed;
  placement->Dispose();
  // The object now has its spot, so the plane trackers are turned off.
  DisableAllPlaneTrackers(effectBase->planeTracker.Get());
  if (rewardButton) {
    // The object was made inactive by `HideRewardButton`, so it is activated before its show
    // animation is started.
    rewardButton->sceneObject().SetActive(true);
    rewardButton->Show();
  }
}

void PlacementExperienceController::HideRewardButton() {
  // A button without a hide animation would stay on screen after the reward.
  if (rewardButton) rewardButton->sceneObject().SetActive(false);
}

// Used on entering the intro and when the tracker scene goes. It can run with nothing placed, as
// each part is checked first.
void PlacementExperienceController::ClearChallenge() {
  HideRewardButton();
  if (placement) placement->Dispose();
  if (activePlacement) world().Destroy(*activePlacement);
  activePlacement = nullptr;
}

void PlacementExperienceController::RemoveLesson() {
  if (activeLesson) world().Destroy(*activeLesson);
  // Cleared so that the next `StartIntro` creates a new lesson.
  activeLesson = nullptr;
}

void PlacementExperienceController::Describe(
    engine::TypeBuilder<PlacementExperienceController>& t) {
  t.base<GenericExperienceController>()
      .field("lessonTemplate", &PlacementExperienceController::lessonTemplate)
      .field("previewTemplate", &PlacementExperienceController::previewTemplate)
      .field("templateToPlace", &PlacementExperienceController::templateToPlace)
      .field("placement", &PlacementExperienceController::placement)
      .field("placeButton", &PlacementExperienceController::placeButton)
      .field("rewardButton", &PlacementExperienceController::rewardButton)
      .field("lensContent", &PlacementExperienceController::lensContent)
      .field("slide1Tag", &PlacementExperienceController::slide1Tag)
      .field("slide2Tag", &PlacementExperienceController::slide2Tag)
      .field("slide3Tag", &PlacementExperienceController::slide3Tag)
      .field("videoClipName", &PlacementExperienceController::videoClipName)
      .method("Place", &PlacementExperienceController::Place);
}

}  // namespace lumora

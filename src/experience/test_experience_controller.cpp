/*
 * Drives an experience from lesson slides through a placing challenge to the lens. StartIntro
 * creates the slides, whose continue button switches to lessonState; OnEffectBaseAvailable then
 * gives the placement helper its marker, raycast manager and camera. From there Update shows or
 * hides the place button by the helper's answer, and Place swaps the marker for the real object
 * and reveals the reward button, whose click switches to lensState. Each Start method first
 * removes what earlier steps left behind, so the intro can be entered again.
 */
#include "src/experience/test_experience_controller.h"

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
#include "src/experience/face_tracking_adapter.h"
#include "src/experience/insight_continue_button.h"
#include "src/experience/insight_slide_show.h"
#include "src/experience/placement_helper.h"

namespace lumora {

void TestExperienceController::Awake() {
  ExperienceControllerBase::Awake();
  // Buttons cannot drop one listener, so each listener checks that this controller lives.
  const engine::Ref<TestExperienceController> self(this);
  if (placeButton) {
    placeButton->onClick.AddListener([self] {
      if (self) self->Place();
    });
    // Hidden until Update finds a safe spot.
    placeButton->sceneObject().SetActive(false);
  }
  if (rewardButton) {
    Listen(rewardButton->OnButtonClicked, [this] {
      if (stateMachine && lensState) stateMachine->ChangeToState(lensState.Get());
    });
  }
  engine::SetActiveIfSet(lensContent, false);
}

void TestExperienceController::StartIntro() {
  // Removes the marker and any object placed in an earlier run, so the challenge starts afresh.
  ClearChallenge();
  engine::SetActiveIfSet(lensContent, false);
  ExperienceControllerBase::StartIntro();
  // A lesson that is still open is kept, which prevents a second canvas on top of it and a second
  // listener on its button.
  if (!lessonTemplate || activeLesson) return;
  engine::SceneObject& lesson = engine::Instantiate(*lessonTemplate, &sceneObject());
  activeLesson = &lesson;
  auto* slides = lesson.GetComponentInChildren<InsightSlideShow>(true);
  InsightContinueButton* next = slides ? slides->continueButton.Get() : nullptr;
  if (!next || !next->button) {
    log().Error("TestExperienceController: the lesson has no continue button");
    return;
  }
  const engine::Ref<TestExperienceController> self(this);
  // The state machine and the target state are looked up at the click, so they need not be set
  // when the slides are created.
  next->button->onClick.AddListener([self] {
    if (self && self->stateMachine && self->lessonState) {
      self->stateMachine->ChangeToState(self->lessonState.Get());
    }
  });
}

void TestExperienceController::StartLesson() {
  RemoveLesson();
  engine::SetActiveIfSet(lensContent, false);
  ExperienceControllerBase::StartLesson();
}

void TestExperienceController::StartLens() {
  RemoveLesson();
  // Only the marker goes; activePlacement is left alone, so the placed object is still there in
  // the lens.
  if (placement) placement->Dispose();
  engine::SetActiveIfSet(lensContent, true);
  ExperienceControllerBase::StartLens();
}

void TestExperienceController::OnEffectBaseAvailable(ExperienceEffectBase* arrived) {
  ExperienceControllerBase::OnEffectBaseAvailable(arrived);
  // Capture films what the AR scene's camera sees: the room's or the face's.
  if (arrived && cameraRecordButton) {
    engine::Camera* camera = nullptr;
    if (arrived->faceAdapter) camera = arrived->faceAdapter->faceCamera.Get();
    // Checked after the face camera, so the session origin's camera wins when an effect has both.
    // If neither gives a camera, the record button keeps its present target.
    if (arrived->sessionOrigin) camera = arrived->sessionOrigin->camera.Get();
    if (camera) cameraRecordButton->SetTargetCamera(camera, false);
  }
  // The marker belongs to the challenge, so an effect arriving in another state, or one that
  // tracks no planes, gets the capture camera but no marker.
  const bool inLesson = stateMachine && stateMachine->IsCurrentState(lessonState.Get());
  if (!arrived || arrived->Type() != ExperienceType::PlaneTracker || !inLesson) return;
  // An existing activePlacement means the challenge is already done, so no new marker is made.
  if (activePlacement || !placement || !previewTemplate || !arrived->sessionOrigin) return;
  engine::SceneObject& marker = engine::Instantiate(*previewTemplate, &arrived->sceneObject());
  // Once these three references are set, the helper starts casting on its own Update.
  placement->previewObject = marker.GetComponent<DoorPlacementPreview>();
  placement->arRaycastManager = arrived->raycastManager;
  placement->camera = arrived->sessionOrigin->camera;
}

void TestExperienceController::OnEffectBaseDestroy() {
  // The marker and the placed object were created under the effect's object, so both references
  // are let go along with it.
  ClearChallenge();
  ExperienceControllerBase::OnEffectBaseDestroy();
}

void TestExperienceController::Update() {
  // safeToPlace alone is not enough: the helper's Dispose leaves it as it was, so without the
  // preview test the button would stay visible after placing.
  const bool canPlace = placement && placement->previewObject && placement->safeToPlace;
  // Compares first so that SetActive is called only on a change, not every frame.
  if (placeButton && placeButton->sceneObject().activeSelf() != canPlace) {
    placeButton->sceneObject().SetActive(canPlace);
  }
}

void TestExperienceController::Place() {
  // Tests everything again because the button's visibility dates from the last Update, and the
  // spot may have turned bad since.
  if (!placement || !placement->previewObject || !placement->safeToPlace || !effectBase) return;
  if (!templateToPlace) return;
  // Taken from the marker and not from currentPose, so the object also gets the marker's turn
  // towards the camera. It must be read before Dispose destroys the marker.
  const engine::Transform& spot = placement->previewObject->sceneObject().transform();
  engine::SceneObject& placed = engine::Instantiate(*templateToPlace, &effectBase->sceneObject());
  placed.transform().SetPosition(spot.position());
  placed.transform().SetRotation(spot.rotation());
  activePlacement = &placed;
  placement->Dispose();
  DisableAllPlaneTrackers(effectBase->planeTracker.Get());
  if (rewardButton) {
    rewardButton->sceneObject().SetActive(true);
    rewardButton->Show();
  }
}

void TestExperienceController::ClearChallenge() {
  if (placement) placement->Dispose();
  if (activePlacement) world().Destroy(*activePlacement);
  // Clearing the reference lets OnEffectBaseAvailable set up a new marker.
  activePlacement = nullptr;
}

void TestExperienceController::RemoveLesson() {
  if (activeLesson) world().Destroy(*activeLesson);
  // Clearing the reference lets StartIntro create the slides again.
  activeLesson = nullptr;
}

void TestExperienceController::Describe(engine::TypeBuilder<TestExperienceController>& t) {
  t.base<ExperienceControllerBase>()
      .field("lessonTemplate", &TestExperienceController::lessonTemplate)
      .field("previewTemplate", &TestExperienceController::previewTemplate)
      .field("templateToPlace", &TestExperienceController::templateToPlace)
      .field("placement", &TestExperienceController::placement)
      .field("placeButton", &TestExperienceController::placeButton)
      .field("rewardButton", &TestExperienceController::rewardButton)
      .field("lensContent", &TestExperienceController::lensContent)
      .method("Place", &TestExperienceController::Place);
}

}  // namespace lumora

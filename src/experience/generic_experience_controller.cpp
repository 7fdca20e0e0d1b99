/*
 * Polls each frame for the tracker scene's rig and, once `effectBase` is set, looks up its AR
 * parts a single time, subscribes to plane changes and raises `OnARReady`. `isInitialised` guards
 * that step, and `ResetState` clears it so that the next scene goes through the same path.
 */
#include "src/experience/generic_experience_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/experience/experience_effect_base.h"

namespace lumora {

void GenericExperienceController::Update() {
  if (effectBase && !isInitialised) Initialise();
}

void GenericExperienceController::Initialise() {
  isInitialised = true;
  engine::SceneObject& rig = effectBase->sceneObject();
  arSessionOrigin = rig.GetComponent<engine::ARSessionOrigin>();
  arPlaneManager = rig.GetComponent<engine::ARPlaneManager>();
  // The camera is searched for below the session origin, so a rig without an origin leaves
  // `arCamera` null.
  arCamera = arSessionOrigin
                 ? arSessionOrigin->sceneObject().GetComponentInChildren<engine::Camera>()
                 : nullptr;
  if (arPlaneManager) {
    planesToken_ = Listen(
        arPlaneManager->planesChanged,
        [this](const engine::ARPlanesChangedArgs& args) { OnARPlaneManagerEvent.Raise(args); });
  }
  // Raised last, when the fields are filled, and even if parts of the rig were not found, so
  // listeners must check the refs they use.
  OnARReady.Raise();
}

void GenericExperienceController::ResetState() {
  // The subscription has to go while `arPlaneManager` still points at the manager. If `effectBase`
  // is still set after this call, the next `Update` looks the rig up again and raises `OnARReady`
  // once more.
  if (arPlaneManager) arPlaneManager->planesChanged.Remove(planesToken_);
  isInitialised = false;
  arCamera = nullptr;
  arSessionOrigin = nullptr;
  arPlaneManager = nullptr;
}

void GenericExperienceController::StopPlaneTracking() {
  if (arPlaneManager) arPlaneManager->SetDetectionMode(PlaneDetectionMode::None);
}

void GenericExperienceController::OnEffectBaseDestroy() {
  // The rig goes with its scene; a later tracker scene (a replay, or the lens's) is taken up
  // again rather than leaving the controller holding nothing.
  ResetState();
  ExperienceControllerBase::OnEffectBaseDestroy();
}

void GenericExperienceController::Describe(engine::TypeBuilder<GenericExperienceController>& t) {
  t.base<ExperienceControllerBase>()
      .method("ResetState", &GenericExperienceController::ResetState)
      .method("StopPlaneTracking", &GenericExperienceController::StopPlaneTracking);
}

}  // namespace lumora

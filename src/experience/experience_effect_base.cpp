/*
 * Heads an AR scene and sorts it by what sits beside it: a face adapter makes it a face scene,
 * anything else a plane scene. Awake gathers the matching references, then announces the component
 * through an event shared by the whole world. The camera, raycast and plane template calls work
 * from those references later.
 */
#include "src/experience/experience_effect_base.h"

#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "src/experience/face_tracking_adapter.h"

namespace lumora {

ExperienceEffectEvents& ExperienceEffectEvents::Of(engine::World& world) {
  return world.Global<ExperienceEffectEvents>();
}

void ExperienceEffectBase::Awake() {
  faceAdapter = GetComponent<FaceTrackingAdapter>();
  if (faceAdapter) {
    type = ExperienceType::FaceTracker;
    faceMeshController = faceAdapter->faceMeshController;
    faceController = faceAdapter->faceController;
  } else {
    // Plane tracking is the fallback, set even when no plane manager is found, so the later calls
    // test each reference before using it.
    type = ExperienceType::PlaneTracker;
    planeTracker = GetComponent<engine::ARPlaneManager>();
    raycastManager = GetComponent<engine::ARRaycastManager>();
    sessionOrigin = GetComponent<engine::ARSessionOrigin>();
  }
  // Raised last, so a listener already finds the type and references filled in.
  ExperienceEffectEvents::Of(world()).OnEffectBaseAwake.Raise(this);
}

void ExperienceEffectBase::OnDestroy() { OnEffectBaseDestroy.Raise(); }

engine::Camera* ExperienceEffectBase::SceneCamera() const {
  if (faceAdapter) return faceAdapter->faceCamera.Get();
  return sessionOrigin ? sessionOrigin->camera.Get() : nullptr;
}

std::vector<engine::ARRaycastHit> ExperienceEffectBase::RaycastARPlanes(
    engine::Vector2 screenPoint) const {
  // Without a raycast manager, as in a face scene, there are simply no hits.
  if (!raycastManager) return {};
  return raycastManager->Raycast(screenPoint);
}

void ExperienceEffectBase::AssignPlaneTemplate(engine::Ref<engine::SceneTemplate> planeTemplate) {
  if (type != ExperienceType::PlaneTracker || !planeTemplate || !planeTracker) return;
  planeTracker->planePrefab = planeTemplate;
}

void ExperienceEffectBase::Describe(engine::TypeBuilder<ExperienceEffectBase>& t) {
  t.field("cameraManager", &ExperienceEffectBase::cameraManager);
}

}  // namespace lumora

/*
 * Aims a placement marker by casting a ray from the camera along its view, once a frame while a
 * preview exists. Update calls RaycastForARPlane, which passes the first hit to CheckHit; a
 * missing reference, no hit or a bad distance ends in SetBad. The user supplies the preview,
 * raycast manager and camera after Start, because Start runs Reset, which destroys the preview and
 * drops the manager.
 */
#include "src/experience/placement_helper.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace lumora {

void PlacementHelper::Start() { Reset(); }

void PlacementHelper::Update() {
  if (previewObject) RaycastForARPlane();
}

void PlacementHelper::OnDestroy() { Dispose(); }

void PlacementHelper::Reset() {
  Dispose();
  safeToPlace = false;
  arRaycastManager = nullptr;
}

// Leaves safeToPlace at its last value, and Update then stops refreshing it, so users must test
// previewObject as well.
void PlacementHelper::Dispose() {
  if (previewObject) world().Destroy(previewObject->sceneObject());
  previewObject = nullptr;
}

// currentPose keeps the last good hit, so it means something only while safeToPlace is true.
void PlacementHelper::SetBad() {
  if (previewObject) previewObject->SetBad();
  safeToPlace = false;
}

void PlacementHelper::RaycastForARPlane() {
  if (!arRaycastManager || !camera) {
    SetBad();
    return;
  }
  const engine::Transform& eye = camera->transform();
  const auto hits = arRaycastManager->Raycast(engine::Ray{eye.position(), eye.forward()});
  if (hits.empty()) {
    SetBad();
    return;
  }
  CheckHit(hits.front().pose);
}

void PlacementHelper::CheckHit(const engine::Pose& pose) {
  if (!camera) {
    SetBad();
    return;
  }
  const engine::Transform& eye = camera->transform();
  const float d = engine::Vector3::Distance(pose.position, eye.position());
  // Both limits are exclusive: with 1.0 and 1.5, a hit at 1.2 passes and one at exactly 1.5 fails.
  // The negated form also rejects a NaN distance.
  if (!(d > MinimumDistance && d < maxDistance)) {
    SetBad();
    return;
  }
  // Only the camera's yaw is used, so the marker stays level however the device tilts; a yaw of 30
  // gives -150.
  if (previewObject) {
    previewObject->SetGood();
    engine::Transform& preview = previewObject->transform();
    preview.SetPosition(pose.position);
    // Faces the camera: turned half a turn from the way the camera looks.
    preview.SetEulerAngles({0, eye.eulerAngles().y - 180.0f, 0});
  }
  currentPose = pose;
  safeToPlace = true;
}

void PlacementHelper::Describe(engine::TypeBuilder<PlacementHelper>& t) {
  t.field("MinimumDistance", &PlacementHelper::MinimumDistance)
      .field("maxDistance", &PlacementHelper::maxDistance)
      .field("previewObject", &PlacementHelper::previewObject)
      .field("arRaycastManager", &PlacementHelper::arRaycastManager)
      .field("camera", &PlacementHelper::camera)
      .method("Reset", &PlacementHelper::Reset)
      .method("Dispose", &PlacementHelper::Dispose);
}

}  // namespace lumora

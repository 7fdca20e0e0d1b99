/*
 * Converts between AR session space and scene space through this object's transform, and uses that
 * to place the camera at the device's pose on every Update.
 */
#include "engine/ar/ar_session_origin.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"

namespace lumora::engine {

Pose ARSessionOrigin::ToWorld(const Pose& sessionPose) const {
  const Transform& origin = transform();
  // The session rotation applies first and the origin's on top; swapping the factors would give
  // another rotation once the origin is turned.
  return {origin.TransformPoint(sessionPose.position), origin.rotation() * sessionPose.rotation};
}

Ray ARSessionOrigin::ToSession(const Ray& worldRay) const {
  const Transform& origin = transform();
  return {origin.InverseTransformPoint(worldRay.origin),
          origin.InverseTransformDirection(worldRay.direction)};
}

void ARSessionOrigin::SyncCamera() {
  auto* ar = GetService<ARService>(world());
  if (!ar || !camera) return;
  const Pose pose = ToWorld(ar->cameraPose());
  Transform& t = camera->transform();
  // Set in scene space, so the camera need not be a direct child of the origin.
  t.SetPosition(pose.position);
  t.SetRotation(pose.rotation);
}

void ARSessionOrigin::Update() { SyncCamera(); }

void ARSessionOrigin::Describe(TypeBuilder<ARSessionOrigin>& t) {
  t.field("camera", &ARSessionOrigin::camera);
}

}  // namespace lumora::engine

#include "engine/ar/ar_tracked_plane.h"

#include "engine/content/type_builder.h"
#include "engine/core/transform.h"

namespace lumora::engine {

void ARTrackedPlane::Apply(const ARPlane& plane, const Pose& worldPose) {
  plane_ = plane;
  transform().SetPosition(worldPose.position);
  transform().SetRotation(worldPose.rotation);
}

void ARTrackedPlane::Describe(TypeBuilder<ARTrackedPlane>&) {}

}  // namespace lumora::engine

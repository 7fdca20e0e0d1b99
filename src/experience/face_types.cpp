/*
 * Enters the face scene's components, the two mouth trackers and the expression tracker in the
 * type registry, each under a string name.
 */
#include "src/experience/face_types.h"

#include "engine/content/type_builder.h"
#include "src/experience/b_face_utilities.h"
#include "src/experience/expression_tracking.h"
#include "src/experience/face_controller.h"
#include "src/experience/face_tracking_adapter.h"
#include "src/experience/germany_mouth_tracking.h"
#include "src/experience/japan_mouth_tracking.h"

namespace lumora {

void RegisterFaceTypes(engine::TypeRegistry& registry) {
  registry.Register<BFaceUtilities>("BFaceUtilities");
  registry.Register<FaceController>("FaceController");
  registry.Register<FaceMeshController>("FaceMeshController");
  registry.Register<FaceTrackingAdapter>("FaceTrackingAdapter");
  // Two classes are called `MouthTracking`, one per namespace, so the prefix in the string keeps
  // their registry names apart.
  registry.Register<germany::MouthTracking>("Germany.MouthTracking");
  registry.Register<japan::MouthTracking>("Japan.MouthTracking");
  registry.Register<ExpressionTracking>("ExpressionTracking");
}

}  // namespace lumora

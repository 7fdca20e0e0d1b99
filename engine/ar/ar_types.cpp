/*
 * Registers the AR components and the plane detection enumeration under the names that content
 * uses for them. Renaming a string here breaks content that already uses it, even if the C++ type
 * keeps its name.
 */
#include "engine/ar/ar_types.h"

#include "engine/ar/ar_camera_background.h"
#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/ar/ar_tracked_plane.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"

namespace lumora::engine {

void RegisterARTypes(TypeRegistry& registry) {
  // "Everything" is no enumerator of its own but the two directions combined as flags, so a new
  // direction would have to be added to it here.
  registry.Enum<PlaneDetectionMode>(
      "PlaneDetectionMode",
      {{"None", PlaneDetectionMode::None},
       {"Horizontal", PlaneDetectionMode::Horizontal},
       {"Vertical", PlaneDetectionMode::Vertical},
       {"Everything", PlaneDetectionMode::Horizontal | PlaneDetectionMode::Vertical}});
  registry.Register<ARSession>("ARSession");
  registry.Register<ARSessionOrigin>("ARSessionOrigin");
  registry.Register<ARPlaneManager>("ARPlaneManager");
  registry.Register<ARTrackedPlane>("ARTrackedPlane");
  registry.Register<ARRaycastManager>("ARRaycastManager");
  registry.Register<ARCameraManager>("ARCameraManager");
  registry.Register<ARCameraBackground>("ARCameraBackground");
}

}  // namespace lumora::engine

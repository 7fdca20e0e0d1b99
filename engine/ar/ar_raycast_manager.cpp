/*
 * Casts rays against the AR service's planes, which live in session space. The screen overload
 * builds a scene ray through the origin's camera and hands it to the ray overload, which converts
 * it to session space and the hits back.
 */
#include "engine/ar/ar_raycast_manager.h"

#include "engine/ar/ar_session_origin.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"

namespace lumora::engine {

std::vector<ARRaycastHit> ARRaycastManager::Raycast(const Ray& worldRay) const {
  auto* ar = GetService<ARService>(world());
  if (!ar) return {};
  const auto* origin = sceneObject().GetComponent<ARSessionOrigin>();
  if (!origin) return RaycastPlanes(ar->planes(), worldRay);
  std::vector<ARRaycastHit> hits = RaycastPlanes(ar->planes(), origin->ToSession(worldRay));
  for (ARRaycastHit& hit : hits) {
    // The pose must be converted first, since the distance is measured from it. Under a uniform
    // origin scale of 2, a hit 3 session units away is 6 scene units away.
    hit.pose = origin->ToWorld(hit.pose);
    // In scene units, which a scaled origin changes.
    hit.distance = Vector3::Distance(hit.pose.position, worldRay.origin);
  }
  return hits;
}

std::vector<ARRaycastHit> ARRaycastManager::Raycast(Vector2 screenPoint) const {
  const auto* origin = sceneObject().GetComponent<ARSessionOrigin>();
  if (!origin || !origin->camera) return {};
  const Camera& camera = *origin->camera;
  const Vector3 from = camera.transform().position();
  // Any depth in front of the camera would do; the point only gives the ray its direction.
  const Vector3 through = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f});
  return Raycast(Ray{from, through - from});
}

void ARRaycastManager::Describe(TypeBuilder<ARRaycastManager>&) {}

}  // namespace lumora::engine

/*
 * Turns a screen point into a world ray and asks the physics world what it hits, for the event
 * system the component registers with while enabled. A query must pass the camera check, the
 * viewport check and the physics raycast in turn; failing one ends it with false.
 */
#include "engine/ui/physics_raycaster.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace lumora::engine {

Ray ScreenPointToRay(const Camera& camera, Vector2 screen, float* length) {
  const Vector3 near = camera.ScreenToWorldPoint({screen.x, screen.y, camera.nearClipPlane});
  const Vector3 far = camera.ScreenToWorldPoint({screen.x, screen.y, camera.farClipPlane});
  if (length) *length = Vector3::Distance(near, far);
  return {near, (far - near).Normalized()};
}

bool PhysicsRaycaster::RaycastScreen(Vector2 screen, RaycastResult& hit) const {
  const Camera* camera = GetComponent<Camera>();
  if (!camera || !camera->isActiveAndEnabled()) return false;
  // Viewport coordinates run from 0 to 1 across the camera's own view, so a pointer outside it is
  // refused before any physics work.
  const Vector3 inViewport = camera->WorldToViewportPoint(
      camera->ScreenToWorldPoint({screen.x, screen.y, camera->nearClipPlane}));
  if (inViewport.x < 0.0f || inViewport.x > 1.0f || inViewport.y < 0.0f || inViewport.y > 1.0f) {
    return false;
  }
  float length = 0.0f;
  const Ray ray = ScreenPointToRay(*camera, screen, &length);
  // A layer needs its bit in both masks: 0b0110 and 0b0011 leave 0b0010.
  const std::uint32_t mask = eventMask & static_cast<std::uint32_t>(camera->cullingMask);
  RaycastHit found;
  if (!world().Global<PhysicsWorld>().Raycast(ray, found, length, mask)) return false;
  // Written only once something was hit, so a miss leaves the caller's result as it was.
  hit = {};
  hit.object = found.sceneObject();
  hit.worldPosition = found.point;
  hit.worldNormal = found.normal;
  hit.distance = found.distance;
  return hit.object != nullptr;
}

float PhysicsRaycaster::raycastOrder() const {
  const Camera* camera = GetComponent<Camera>();
  return camera ? camera->depth : 0.0f;
}

void PhysicsRaycaster::OnEnable() { world().Global<EventSystem>().AddSceneRaycaster(*this); }
void PhysicsRaycaster::OnDisable() { world().Global<EventSystem>().RemoveSceneRaycaster(*this); }

void PhysicsRaycaster::Describe(TypeBuilder<PhysicsRaycaster>& t) {
  t.field("eventMask", &PhysicsRaycaster::eventMask);
}

}  // namespace lumora::engine

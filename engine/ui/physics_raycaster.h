#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/event_system.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
class Camera;

// The ray from the camera's near plane through a screen point (pixels from the bottom-left),
// and how far it runs to the far plane.
Ray ScreenPointToRay(const Camera& camera, Vector2 screenPosition, float* length = nullptr);

// On a camera: lets the event system's pointers reach 3D colliders. A pointer that hits no UI
// element goes to the nearest collider on the camera's ray through it, within the camera's
// clip range, on a layer both `eventMask` and the camera's culling mask let through.
class PhysicsRaycaster : public Component, public SceneRaycaster {
 public:
  std::uint32_t eventMask = kDefaultRaycastLayers;  // every layer but "Ignore Raycast"

  bool RaycastScreen(Vector2 screenPosition, RaycastResult& hit) const override;
  float raycastOrder() const override;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<PhysicsRaycaster>& t);
};

}  // namespace lumora::engine

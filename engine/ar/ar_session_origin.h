#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Where the AR session's space sits in the scene: its object is the session's origin, and its
// camera follows the device's camera pose every frame. Planes are placed below it.
class ARSessionOrigin : public Component {
 public:
  Ref<Camera> camera;

  // Session space to scene space and back, through this object's transform.
  Pose ToWorld(const Pose& sessionPose) const;
  Ray ToSession(const Ray& worldRay) const;
  // Moves the camera to the device's current pose (also done every Update).
  void SyncCamera();

  static void Describe(TypeBuilder<ARSessionOrigin>& t);

 protected:
  void Update() override;
};

}  // namespace lumora::engine

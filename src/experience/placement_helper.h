#pragma once

#include "engine/ar/ar_raycast_manager.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/services/ar_service.h"
#include "src/experience/door_placement_preview.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Aim and place: while a preview is set, keeps it on the plane the camera looks at when that
// point is strictly between MinimumDistance and maxDistance away (good colour, safeToPlace),
// and shows it bad otherwise. Its user places content at currentPose on a tap while safe.
class PlacementHelper : public engine::Component {
 public:
  float MinimumDistance = 1.0f;
  float maxDistance = 1.5f;
  engine::Ref<DoorPlacementPreview> previewObject;
  engine::Ref<engine::ARRaycastManager> arRaycastManager;
  engine::Ref<engine::Camera> camera;
  bool safeToPlace = false;
  engine::Pose currentPose;

  void Reset();
  // Destroys the preview object.
  void Dispose();
  void RaycastForARPlane();
  void CheckHit(const engine::Pose& pose);

  static void Describe(engine::TypeBuilder<PlacementHelper>& t);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetBad();
};

}  // namespace lumora

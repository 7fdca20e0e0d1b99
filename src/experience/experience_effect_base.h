#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/services/ar_service.h"
#include "src/data/experience_item_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class ARCameraManager;
class ARPlaneManager;
class ARRaycastManager;
class ARSessionOrigin;
class Camera;
class SceneTemplate;
class World;
}  // namespace lumora::engine

namespace lumora {

class ExperienceEffectBase;
class FaceController;
class FaceMeshController;
class FaceTrackingAdapter;

// Announces every AR scene root that wakes in a world; the experience controller that asked
// for the scene listens to it.
struct ExperienceEffectEvents {
  engine::Event<ExperienceEffectBase*> OnEffectBaseAwake;

  static ExperienceEffectEvents& Of(engine::World& world);
};

// The root of an AR scene (plane tracker or face tracker): it works out which kind of scene it
// heads from the components beside it and announces itself, so the experience controller can
// configure it without knowing the scene's layout.
class ExperienceEffectBase : public engine::Component {
 public:
  // Raised when this scene root goes away (its scene unloads).
  engine::Event<> OnEffectBaseDestroy;

  engine::Ref<engine::ARPlaneManager> planeTracker;
  engine::Ref<engine::ARRaycastManager> raycastManager;
  engine::Ref<engine::ARSessionOrigin> sessionOrigin;
  engine::Ref<engine::ARCameraManager> cameraManager;  // authored
  engine::Ref<FaceMeshController> faceMeshController;
  engine::Ref<FaceController> faceController;
  engine::Ref<FaceTrackingAdapter> faceAdapter;
  ExperienceType type = ExperienceType::None;

  ExperienceType Type() const { return type; }

  // The camera this scene shows the world through: the face camera of a face scene, the
  // session origin's of a plane scene; null when the scene has none.
  engine::Camera* SceneCamera() const;
  // Hits on tracked planes, inside their boundary, under a screen point.
  std::vector<engine::ARRaycastHit> RaycastARPlanes(engine::Vector2 screenPoint) const;
  // Shown on every plane the tracker detects from now on; plane scenes only.
  void AssignPlaneTemplate(engine::Ref<engine::SceneTemplate> planeTemplate);

  static void Describe(engine::TypeBuilder<ExperienceEffectBase>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumora

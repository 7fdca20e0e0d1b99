#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class BFaceUtilities;
class FaceController;
class FaceMeshController;

// The root of the face-tracker scene: its parts, for the experience that runs on it. On start
// it puts the tracker's live camera picture on `cameraPlane`, sized to fill `faceCamera`'s
// view, and gives the camera the picture's field of view, so what is drawn on the face lines
// up with the face in the picture.
class FaceTrackingAdapter : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> faceRoot;
  engine::Ref<FaceMeshController> faceMeshController;
  engine::Ref<FaceController> faceController;
  engine::Ref<engine::Light> faceLight;
  engine::Ref<engine::Camera> faceCamera;  // capture's target camera in face experiences
  engine::Ref<engine::SceneObject> cameraPlane;
  engine::Ref<BFaceUtilities> faceUtils;

  void Start() override;
  static void Describe(engine::TypeBuilder<FaceTrackingAdapter>& t);
};

}  // namespace lumora

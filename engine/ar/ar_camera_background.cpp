#include "engine/ar/ar_camera_background.h"

#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

void ARCameraBackground::Awake() {
  texture_ = std::make_unique<Texture>();
  material_ = std::make_unique<Material>("Unlit");
  material_->SetMainTexture(texture_.get());
  SceneObject& quad = sceneObject().scene().CreateObject("AR Camera Background", &sceneObject());
  quad.AddComponent<MeshFilter>().mesh = &PrimitiveMesh(world(), PrimitiveType::Quad);
  quad.AddComponent<MeshRenderer>().sharedMaterial = material_.get();
  quad.SetActive(false);  // until there is a picture
  quad_ = &quad;
}

void ARCameraBackground::LateUpdate() {
  auto* ar = GetService<ARService>(world());
  const auto* camera = sceneObject().GetComponent<Camera>();
  if (!ar || !camera || !quad_) return;
  const ARCameraFrame frame = ar->cameraFrame();
  if (!frame.image) {
    quad_->SetActive(false);
    return;
  }
  if (frame.version != version_) {
    texture_->SetImage(*frame.image);
    version_ = frame.version;
  }
  // Just inside the far plane, filling the view. The clip planes are in scene units, so a
  // camera under a scaled session origin must not carry the quad out past them.
  const float distance = camera->farClipPlane * 0.95f;
  const float height = 2 * distance * std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const Vector3 scale = sceneObject().transform().lossyScale();
  Transform& t = quad_->transform();
  t.SetLocalPosition({0, 0, distance / scale.z});
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale({height * camera->aspect() / scale.x, height / scale.y, 1});
  quad_->SetActive(true);
}

void ARCameraBackground::Describe(TypeBuilder<ARCameraBackground>&) {}

}  // namespace lumora::engine

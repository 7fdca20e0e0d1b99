/*
 * Sets up the camera background of a face scene once, in Start. The tracker supplies the field of
 * view and the camera texture; the texture goes on the plane's material, and the plane is scaled
 * to fill the view. The other references are only held here, and the scene root copies the two
 * face controllers from them in its Awake.
 */
#include "src/experience/face_tracking_adapter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/face_tracking.h"
#include "src/experience/b_face_utilities.h"
#include "src/experience/face_controller.h"

namespace lumora {

void FaceTrackingAdapter::Start() {
  auto* tracker = engine::GetService<engine::FaceTracking>(world());
  if (!tracker) return log().Error("[Face] no face tracker: the face camera shows nothing");
  engine::Camera* camera = faceCamera.Get();
  // Must precede the sizing below, which computes the view height from this angle.
  if (camera) camera->fieldOfView = tracker->cameraFieldOfView();
  engine::SceneObject* plane = cameraPlane.Get();
  auto* renderer = plane ? plane->GetComponent<engine::MeshRenderer>() : nullptr;
  const engine::Ref<engine::Texture> picture = tracker->cameraTexture();
  if (!renderer || !picture) return;
  // A camera picture is shown as it is: no mesh authored means the plain quad, and the
  // picture is never shaded by the scene's lights.
  if (auto* filter = plane->GetComponent<engine::MeshFilter>(); filter && !filter->mesh)
    filter->mesh = &engine::PrimitiveMesh(world(), engine::PrimitiveType::Quad);
  renderer->material().shader = "Unlit";
  renderer->material().SetMainTexture(picture);
  // Without a camera the picture still shows, at the plane's existing scale.
  if (!camera) return;
  // Cover the camera's view at the plane's distance, keeping the picture's proportions.
  const float distance = camera->transform().InverseTransformPoint(plane->transform().position()).z;
  // Multiplying by pi / 360 gives half the angle in radians. At distance 2 and 90 degrees the
  // height is 2 * 2 * tan(45 degrees) = 4.
  const float viewHeight = 2.0f * distance * std::tan(camera->fieldOfView * 3.14159265f / 360.0f);
  const float pictureAspect =
      static_cast<float>(picture->width()) / static_cast<float>(std::max(1, picture->height()));
  float height = viewHeight;
  // A view wider than the picture needs a taller plane for its width to reach the edges. With view
  // height 4, view aspect 2 and picture aspect 1.6, the height becomes 5 and the width 8, matching
  // the view's 4 * 2. Otherwise the height fits and any extra width falls outside the view.
  if (camera->aspect() > pictureAspect) height = viewHeight * camera->aspect() / pictureAspect;
  plane->transform().SetLocalScale({height * pictureAspect, height, 1});
}

void FaceTrackingAdapter::Describe(engine::TypeBuilder<FaceTrackingAdapter>& t) {
  t.field("faceRoot", &FaceTrackingAdapter::faceRoot)
      .field("faceMeshController", &FaceTrackingAdapter::faceMeshController)
      .field("faceController", &FaceTrackingAdapter::faceController)
      .field("faceLight", &FaceTrackingAdapter::faceLight)
      .field("faceCamera", &FaceTrackingAdapter::faceCamera)
      .field("cameraPlane", &FaceTrackingAdapter::cameraPlane)
      .field("faceUtils", &FaceTrackingAdapter::faceUtils);
}

}  // namespace lumora

/*
 * Puts a live camera picture on the renderer of the same object. Start picks the source once: the
 * front camera's own texture if there is one, which needs no further work here, or else a texture
 * owned by this component, which LateUpdate refills from AR frames. Without a renderer or a camera
 * feed_ stays None and LateUpdate does nothing.
 */
#include "src/nigeria/shaku_camfeed.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/render/bitmap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/ar_service.h"
#include "engine/services/face_tracking.h"

namespace lumora {

void ShakuCamfeed::Start() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) return log().Error("ShakuCamfeed: no renderer to show the camera on");
  if (auto* front = engine::GetService<engine::FaceTracking>(world())) {
    if (const engine::Ref<engine::Texture> texture = front->cameraTexture()) {
      renderer->material().SetMainTexture(texture);
      feed_ = Feed::Front;
      return;
    }
  }
  if (!engine::GetService<engine::ARService>(world())) {
    return log().Warning("ShakuCamfeed: the device has no camera to show");
  }
  picture_ = std::make_unique<engine::Texture>();
  renderer->material().SetMainTexture(picture_.get());
  feed_ = Feed::Default;
}

void ShakuCamfeed::LateUpdate() {
  if (feed_ != Feed::Default) return;
  auto* camera = engine::GetService<engine::ARService>(world());
  if (!camera) return;
  const engine::ARCameraFrame frame = camera->cameraFrame();
  // The same frame can come back on several updates; comparing versions spares a repeated copy.
  if (!frame.image || frame.version == version_) return;
  picture_->SetImage(*frame.image);
  version_ = frame.version;
}

void ShakuCamfeed::Describe(engine::TypeBuilder<ShakuCamfeed>&) {}

}  // namespace lumora

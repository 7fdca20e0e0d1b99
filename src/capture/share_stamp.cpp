/*
 * Hangs the share-stamp canvas in front of a capture camera and puts it back afterwards. The first
 * show saves the canvas's screen pose in a record kept per world, and each show then places and
 * scales the canvas for the camera it is given. Hiding restores the saved pose and switches the
 * canvas off.
 */
#include "src/capture/share_stamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"

namespace lumora {

namespace {

// Where the canvas sat on the screen before it was hung in front of a camera.
struct ScreenPose {
  // True from the first show until the next hide. A second show in between must not save the pose
  // again, or the world-space pose would replace the one on the screen.
  bool hung = false;
  engine::Vector3 position, scale;
  engine::Quaternion rotation;
};

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ShareStamp::ShowFor(engine::World& world, engine::Camera& camera, bool japan) {
  ViewManager* view = Managers::Get<ViewManager>(world);
  if (!view || !view->shareStampCanvas) return;
  engine::Canvas& canvas = *view->shareStampCanvas;
  SetActive(view->japanStamp, japan);
  SetActive(view->standardStamp, !japan);
  ScreenPose& pose = world.Global<ScreenPose>();
  engine::Transform& t = canvas.transform();
  // The canvas has to be active, in overlay mode and refreshed before its pose is read, so that
  // the saved values are those of the screen layout.
  if (!pose.hung) {
    canvas.sceneObject().SetActive(true);
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.Refresh();
    pose = {true, t.localPosition(), t.localScale(), t.localRotation()};
  }
  // Just inside the near plane would clip the stamp away; it sits a little beyond it.
  const float distance = std::max(kPlaneDistance, camera.nearClipPlane * 1.05f + 0.01f);
  const auto* rect = canvas.GetComponent<engine::RectTransform>();
  // A missing or zero height falls back to 1, which keeps the division for the scale defined.
  const float rectHeight = rect && rect->sizeDelta().y > 0 ? rect->sizeDelta().y : 1.0f;
  // The height the camera sees at that distance. An orthographic size of 5 gives 10 at any
  // distance; a 60 degree field of view at 0.3 gives 2 * 0.3 * tan(30°), about 0.346, so a canvas
  // 1000 high is scaled by about 0.00035.
  const float viewHeight =
      camera.orthographic
          ? 2.0f * camera.orthographicSize
          : 2.0f * distance *
                std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  const engine::Transform& eye = camera.transform();
  canvas.renderMode = engine::RenderMode::WorldSpace;
  t.SetPosition(eye.position() + eye.forward() * distance);
  t.SetRotation(eye.rotation());
  const float scale = viewHeight / rectHeight;
  t.SetLocalScale({scale, scale, scale});
}

void ShareStamp::Hide(engine::World& world) {
  ViewManager* view = Managers::Get<ViewManager>(world);
  if (!view || !view->shareStampCanvas) return;
  engine::Canvas& canvas = *view->shareStampCanvas;
  ScreenPose& pose = world.Global<ScreenPose>();
  // Without an earlier show there is no saved pose to restore, but the canvas is still switched
  // off below.
  if (pose.hung) {
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    engine::Transform& t = canvas.transform();
    t.SetLocalPosition(pose.position);
    t.SetLocalRotation(pose.rotation);
    t.SetLocalScale(pose.scale);
    pose.hung = false;
  }
  canvas.sceneObject().SetActive(false);
}

}  // namespace lumora

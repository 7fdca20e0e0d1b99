/*
 * Keeps an object on the first tracked face. Start subscribes to the tracker's results, and each
 * frame updates the tracking flag, the children's visibility and the pose, in that order. The
 * derived classes supply only the choice of pose, through PoseOf.
 */
#include "src/experience/face_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"

namespace lumora {

void FaceFollower::Start() {
  // Hides the children until a frame finds a face. With hideWhenLost off this changes nothing, as
  // shown_ starts true.
  ShowChildren(!hideWhenLost);
  if (auto* tracker = engine::GetService<engine::FaceTracking>(world()))
    Listen(tracker->OnFrameResult, [this](const engine::FaceFrame& frame) { HandleFrame(frame); });
}

void FaceFollower::HandleFrame(const engine::FaceFrame& frame) {
  engine::FaceError error;
  const engine::FaceRecord& face = frame.GetFace(0, error);
  tracking_ = !error && face.present;
  if (hideWhenLost) ShowChildren(tracking_);
  // When the face is lost the object keeps its last pose.
  if (tracking_) FollowFace(face);
  // After the pose, so a listener reads the face where this picture shows it.
  if (!cameraStarted_) {
    cameraStarted_ = true;
    OnCameraStarted.Raise();
  }
}

void FaceFollower::FollowFace(const engine::FaceRecord& face) {
  const engine::FacePose& pose = PoseOf(face);
  if (engine::Camera* camera = faceCamera.Get()) {
    // The pose is in camera space, so the camera's transform carries it into the world; with no
    // camera it is applied relative to the parent.
    const engine::Transform& view = camera->transform();
    transform().SetPosition(view.TransformPoint(pose.position));
    transform().SetRotation(view.rotation() * pose.rotation);
  } else {
    transform().SetLocalPosition(pose.position);
    transform().SetLocalRotation(pose.rotation);
  }
}

void FaceFollower::ShowChildren(bool shown) {
  // Children are touched only when visibility changes, not on every frame.
  if (shown == shown_) return;
  shown_ = shown;
  for (std::size_t i = 0; i < sceneObject().childCount(); ++i)
    sceneObject().GetChild(i)->SetActive(shown);
}

void FaceController::Describe(engine::TypeBuilder<FaceController>& t) {
  t.field("faceCamera", &FaceController::faceCamera)
      .field("hideWhenLost", &FaceController::hideWhenLost);
}

void FaceMeshController::Describe(engine::TypeBuilder<FaceMeshController>& t) {
  t.field("faceCamera", &FaceMeshController::faceCamera)
      .field("hideWhenLost", &FaceMeshController::hideWhenLost);
}

}  // namespace lumora

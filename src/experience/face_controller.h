#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/services/face_tracking.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Moves its object onto the first face each frame result, as the face camera sees it: the
// face's front (FaceController) or the head's centre, where a face mesh is anchored
// (FaceMeshController). While no face is in view its children are hidden.
class FaceFollower : public engine::Component {
 public:
  engine::Ref<engine::Camera> faceCamera;  // the camera whose space the poses are in
  bool hideWhenLost = true;

  bool tracking() const { return tracking_; }
  // The camera has delivered its first analysed picture (face or not); raised once.
  engine::Event<> OnCameraStarted;
  bool cameraStarted() const { return cameraStarted_; }

  void Start() override;

 protected:
  virtual const engine::FacePose& PoseOf(const engine::FaceRecord& face) const = 0;

 private:
  void HandleFrame(const engine::FaceFrame& frame);
  void FollowFace(const engine::FaceRecord& face);
  void ShowChildren(bool shown);

  bool tracking_ = false;
  bool cameraStarted_ = false;
  bool shown_ = true;
};

class FaceController : public FaceFollower {
 public:
  static void Describe(engine::TypeBuilder<FaceController>& t);

 protected:
  const engine::FacePose& PoseOf(const engine::FaceRecord& face) const override {
    return face.pose;
  }
};

class FaceMeshController : public FaceFollower {
 public:
  static void Describe(engine::TypeBuilder<FaceMeshController>& t);

 protected:
  const engine::FacePose& PoseOf(const engine::FaceRecord& face) const override {
    return face.meshPose;
  }
};

}  // namespace lumora

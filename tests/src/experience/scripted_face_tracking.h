#pragma once

#include "engine/services/face_tracking.h"

namespace lumora::testing {

// A face tracker whose results the test writes: Send raises one frame result.
class ScriptedFaceTracking final : public engine::FaceTracking {
 public:
  void EnableFeatures(unsigned features, engine::FaceError& error) override {
    error.message.clear();
    features_ |= features;
  }
  unsigned enabledFeatures() const override { return features_; }
  engine::Ref<engine::Texture> cameraTexture() override { return &texture; }
  float cameraFieldOfView() const override { return 40.0f; }
  const engine::FaceFrame* lastFrame() const override { return sent_ ? &last_ : nullptr; }
  void ProcessFrame(const engine::FaceFrame&, engine::FaceError& error) override {
    ++processed;
    error.message = processError;
  }

  void Send(engine::FaceFrame frame) {
    frame.features = features_;
    frame.id = ++nextId_;
    last_ = std::move(frame);
    sent_ = true;
    OnFrameResult.Raise(last_);
  }

  // A frame with `count` faces, each with these weights and the inner lips `gap` pixels apart.
  static engine::FaceFrame Faces(int count, float weight = 0.0f, float gap = 0.0f) {
    engine::FaceFrame frame;
    frame.recognised = count > 0;
    for (int i = 0; i < count; ++i) {
      engine::FaceRecord face;
      face.present = true;
      face.actionUnits.fill(weight);
      for (int p = 0; p < engine::kFaceLandmarkCount; ++p) {
        face.landmarks[2 * p] = 200.0f + p;
        face.landmarks[2 * p + 1] = 300.0f;
      }
      for (int p : {65, 66, 67}) face.landmarks[2 * p + 1] += gap;  // the lower inner lip
      frame.faces.push_back(face);
    }
    return frame;
  }

  engine::Texture texture;
  int processed = 0;
  std::string processError;

 private:
  unsigned features_ = 0;
  std::uint64_t nextId_ = 0;
  engine::FaceFrame last_;
  bool sent_ = false;
};

}  // namespace lumora::testing

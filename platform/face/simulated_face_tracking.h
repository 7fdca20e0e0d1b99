#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/services/face_tracking.h"

namespace lumora::engine {
class Camera;
class Mesh;
class SceneObject;
}  // namespace lumora::engine

namespace lumora::platform {

// The desktop's face tracker: a drawn, stylised person in front of the "front camera". The
// simulator's keys and a script's `face` steps pose it (expression weights, a head turn, the
// face leaving the view); each frame's poll turns the pose into a recognition result whose
// landmarks are the drawn face's points as the camera sees them, and the head's camera draws
// the pose into the camera texture in the same frame's render step, while anything listens to
// the results.
class SimulatedFaceTracking final : public engine::FaceTracking {
 public:
  static constexpr int kImageWidth = 480;
  static constexpr int kImageHeight = 640;
  // The head lives far from the app's scenes, on a layer only its own camera draws.
  static constexpr int kLayer = 31;

  explicit SimulatedFaceTracking(engine::World& world) : world_(world) {}

  // Makes one, provides it as the world's FaceTracking service and steps it in each frame's
  // poll.
  static std::shared_ptr<SimulatedFaceTracking> Attach(engine::World& world);

  void EnableFeatures(unsigned features, engine::FaceError& error) override;
  unsigned enabledFeatures() const override { return features_; }
  engine::Ref<engine::Texture> cameraTexture() override;
  float cameraFieldOfView() const override { return kFieldOfView; }
  const engine::FaceFrame* lastFrame() const override { return last_ ? &*last_ : nullptr; }
  void ProcessFrame(const engine::FaceFrame& frame, engine::FaceError& error) override;

  // Posing, as a person in front of the camera would.
  void SetUnit(engine::FaceActionUnit unit, float weight);
  float unit(engine::FaceActionUnit unit) const { return units_[static_cast<int>(unit)]; }
  void SetInView(bool inView) { inView_ = inView; }
  bool inView() const { return inView_; }
  // Degrees about the vertical, positive to the person's left (the camera's right).
  void SetYaw(float degrees);
  float yaw() const { return yaw_; }

  // The frame poll's work: the head takes the pose, and a result goes out.
  void Step();

 private:
  static constexpr float kFieldOfView = 40.0f;
  void BuildHead();
  engine::FaceRecord Record() const;

  engine::World& world_;
  unsigned features_ = 0;
  std::array<float, engine::kFaceActionUnitCount> units_{};
  std::array<float, engine::kFaceActionUnitCount> drawnUnits_{};
  bool inView_ = true;
  bool wasInView_ = false;
  float yaw_ = 0;
  std::uint64_t nextFrame_ = 1;
  std::optional<engine::FaceFrame> last_;

  engine::Ref<engine::RenderTexture> texture_;
  engine::Ref<engine::SceneObject> rig_, body_, head_;
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::Mesh> featuresMesh_;
};

}  // namespace lumora::platform

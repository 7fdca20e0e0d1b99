#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/services/ar_service.h"

namespace lumora::platform {

// The desktop's AR: a simulated room (floor, four walls and a table) seen through a camera that
// the simulator window or a script moves. A surface becomes a plane a short, seeded while after
// the camera first sees it, and its boundary grows as the camera sees more of it. Availability
// follows a configured path, so the app's capability check can be driven through every branch.
class SimulatedAR final : public engine::ARService {
 public:
  // How the device answers the availability check.
  enum class Availability { Supported, NeedsInstall, Unsupported, Installing, InstallFails };

  // One rectangle of the room, as the camera would see it.
  struct Surface {
    std::string name;
    engine::Pose pose;  // centre; local y is the normal, local x and z span the rectangle
    engine::Vector2 halfSize;
    engine::PlaneAlignment alignment = engine::PlaneAlignment::HorizontalUp;
  };

  explicit SimulatedAR(unsigned seed = 1);

  // "supported", "needs-install", "unsupported", "installing" or "install-fails"; false with
  // the reason for anything else.
  bool Configure(const std::string& availability, std::string& error);
  void SetAvailability(Availability availability) { availability_ = availability; }

  // The camera at `position`, turned `yawDegrees` about y and `pitchDegrees` down.
  void SetCameraPose(engine::Vector3 position, float yawDegrees, float pitchDegrees);
  void LookAt(engine::Vector3 target);
  // Walks in the camera's horizontal frame (x right, z forward) and turns by the deltas.
  void Move(engine::Vector3 localDelta);
  void Turn(float yawDegrees, float pitchDegrees);
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

  // A surface that is found at once, fully, in the next update (a scripted plane). `size` is its
  // whole width and depth (height for a vertical one, which faces `normal`).
  void AddPlane(engine::Vector3 center, engine::Vector2 size, engine::PlaneAlignment alignment,
                engine::Vector3 normal = {0, 0, -1});

  const std::vector<Surface>& room() const;

  engine::ARSessionState state() const override { return state_; }
  std::shared_ptr<engine::AsyncOperation> Install() override;
  void SetSessionRunning(bool running) override;
  void ResetSession() override;
  void SetPlaneDetectionMode(engine::PlaneDetectionMode mode) override { mode_ = mode; }
  engine::PlaneDetectionMode planeDetectionMode() const override { return mode_; }
  const std::vector<engine::ARPlane>& planes() const override { return planes_; }
  engine::Pose cameraPose() const override;
  void SetAutoFocus(bool on) override { autoFocus_ = on; }
  bool autoFocus() const override { return autoFocus_; }
  engine::ARLightEstimate lightEstimate() const override;
  // The room drawn from the camera, again only after the camera moved.
  engine::ARCameraFrame cameraFrame() override;
  void Update(double deltaSeconds) override;

  // How long the availability check and the session's initialisation take, in seconds.
  static constexpr double kCheckSeconds = 0.25;
  static constexpr double kInstallSeconds = 1.0;
  static constexpr double kInitializeSeconds = 0.3;

 private:
  struct Tracked {
    Surface surface;
    bool scripted = false;
    bool seen = false;
    double seenFor = 0;                // seconds of tracking since first seen
    double detectAfter = 0;            // the seeded delay before it becomes a plane
    engine::Vector2 seenMin, seenMax;  // the part seen so far, in the surface's x, z
    engine::TrackableId planeId = 0;   // 0 while not a plane
  };

  void SetState(engine::ARSessionState state);
  void AdvanceAvailability(double dt);
  void Observe(Tracked& t) const;
  bool Detected(const Tracked& t) const;
  engine::ARPlane PlaneOf(const Tracked& t) const;
  void DetectPlanes(double dt, engine::ARPlanesChanged& changed);
  void Track(Surface surface, bool scripted);

  Availability availability_ = Availability::Supported;
  engine::ARSessionState state_ = engine::ARSessionState::None;
  double stateSeconds_ = 0;
  bool running_ = false;
  std::shared_ptr<engine::AsyncOperation> install_;
  double installSeconds_ = 0;

  std::mt19937 random_;
  std::vector<Tracked> tracked_;
  std::vector<engine::ARPlane> planes_;
  engine::TrackableId nextId_ = 1;
  bool removeAll_ = false;
  engine::PlaneDetectionMode mode_ = engine::PlaneDetectionMode::Horizontal;

  engine::Vector3 cameraPosition_{0, 1.4f, 0};
  float yaw_ = 0;
  float pitch_ = 30;
  bool autoFocus_ = false;
  mutable std::vector<Surface> roomView_;
  engine::Bitmap image_;
  engine::Pose imagePose_;
  std::uint64_t imageVersion_ = 0;
};

}  // namespace lumora::platform

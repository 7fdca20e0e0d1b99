#pragma once

#include <memory>
#include <vector>

#include "engine/services/ar_service.h"

namespace lumora::engine {

// An AR service for tests: the test sets the session state and the camera, and adds, changes
// and removes planes; changes are raised in the next Update, as a device would report them.
// Install requests wait until the test finishes them.
class ScriptedAR final : public ARService {
 public:
  void SetState(ARSessionState state);
  void SetCameraPose(Pose pose) { camera_ = pose; }
  void AddPlane(ARPlane plane);
  void UpdatePlane(ARPlane plane);
  void RemovePlane(TrackableId id);
  // Ends the pending install: the state becomes Ready, or NeedsInstall when it failed.
  void FinishInstall(bool succeeded);

  int installRequests() const { return installRequests_; }
  bool sessionRunning() const { return running_; }

  ARSessionState state() const override { return state_; }
  std::shared_ptr<AsyncOperation> Install() override;
  void SetSessionRunning(bool running) override { running_ = running; }
  void ResetSession() override;
  void SetPlaneDetectionMode(PlaneDetectionMode mode) override { mode_ = mode; }
  PlaneDetectionMode planeDetectionMode() const override { return mode_; }
  const std::vector<ARPlane>& planes() const override { return planes_; }
  Pose cameraPose() const override { return camera_; }
  void SetAutoFocus(bool on) override { autoFocus_ = on; }
  bool autoFocus() const override { return autoFocus_; }
  ARLightEstimate lightEstimate() const override { return light_; }
  void SetLightEstimate(ARLightEstimate light) { light_ = light; }
  ARCameraFrame cameraFrame() override { return frame_; }
  // The camera's picture from now on (the bitmap must outlive its use).
  void SetCameraFrame(ARCameraFrame frame) { frame_ = frame; }
  void Update(double deltaSeconds) override;

 private:
  ARSessionState state_ = ARSessionState::None;
  Pose camera_;
  PlaneDetectionMode mode_ = PlaneDetectionMode::None;
  std::vector<ARPlane> planes_;
  ARPlanesChanged pending_;
  std::shared_ptr<AsyncOperation> install_;
  int installRequests_ = 0;
  bool running_ = false;
  bool autoFocus_ = false;
  ARLightEstimate light_;
  ARCameraFrame frame_;
};

}  // namespace lumora::engine

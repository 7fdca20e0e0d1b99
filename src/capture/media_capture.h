#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "src/capture/capture_type.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Camera;
class VideoRecording;
}  // namespace lumora::engine

namespace lumora {

// Turns what a camera shows into a PNG photo or an MP4 video (with the share stamp drawn in)
// and copies a chosen capture into the device's gallery. The record button on the same object
// decides when, and sets the camera and the variant flags before each capture.
class MediaCapture : public engine::Component {
 public:
  static constexpr int kFrameRate = 30;
  static constexpr int kVideoBitRate = 5909760;
  static constexpr int kKeyFrameIntervalSeconds = 3;
  static constexpr double kMaxVideoSeconds = 10.0;
  // How soon after a stop a new recording may start.
  static constexpr double kRestartGuardSeconds = 1.0;
  // Frames between a photo being written and its event: they spread the cost of the preview.
  static constexpr int kFramesBeforePhotoEvent = 5;

  // Once per finished capture, with the file's full path.
  engine::Event<std::string, CaptureType> captureComplete;
  // Once per capture that produced no file, with the reason (already logged).
  engine::Event<CaptureType, std::string> captureFailed;

  engine::Ref<engine::Camera> targetCamera;
  engine::Ref<engine::SceneObject> shareStamp;  // authored; the stamps are the view manager's
  engine::Ref<engine::Camera> secondaryCamera;
  bool isUSA = false;
  bool isGreece = false;
  bool isJapan = false;
  bool isBrazil = false;

  std::unique_ptr<engine::RenderTexture> captureRT;
  bool isRecording = false;
  // Time of the last stop on the world's real-time clock; none yet at first.
  double recordEndTime = -std::numeric_limits<double>::infinity();

  // Starts a photo. Its outcome is `captureComplete` or `captureFailed`; `onComplete` runs after
  // either.
  void TakeScreenshot(std::function<void()> onComplete);
  // False when refused: within a second of the last stop, while recording or finishing the
  // last file, or when no recording could be started (then `captureFailed` was raised).
  bool StartRecordingVideo();
  // Does nothing when not recording. The file's event follows once it is written.
  void StopRecordingVideo();
  // Whether a recording is running or its file is still being written.
  bool busyRecording() const { return isRecording || recording_ != nullptr; }
  // The last picture of the last video, for its preview; null when there is none.
  std::unique_ptr<engine::Texture> TakeLastVideoFrame();

  // Empty on success, else the reason (logged too). Asks for the storage permission first
  // when it is missing, without waiting for the answer.
  std::string SaveImageToGallery(const std::string& path);
  std::string SaveVideoToGallery(const std::string& path);

  // The persistent data folder followed by "/" and a photo name no earlier photo has; empty
  // without a file system.
  std::string GetImagePath();
  std::string GetTimestampString();
  std::string GetAndroidPath();

  MediaCapture();
  ~MediaCapture() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<MediaCapture>& t);

 private:
  void ShowStamp();
  void HideStamp();
  double Now();
  std::string SaveToGallery(const std::string& path, const char* pattern);
  void Fail(CaptureType type, const std::string& reason);
  engine::Routine RoutineCameraCapture(std::function<void()> onComplete);
  engine::Routine RoutineScreenCapture(std::function<void()> onComplete);
  engine::Routine RoutineFeedFrames(engine::Ref<engine::Camera> camera, double startTime);
  engine::Routine RoutineWaitFrames(int frames);

  std::unique_ptr<engine::VideoRecording> recording_;
  std::unique_ptr<engine::RenderTexture> recordRT_;
  engine::Bitmap lastVideoFrame_;
  engine::RoutineHandle feeding_;
  std::function<void()> stopAudio_;
};

}  // namespace lumora

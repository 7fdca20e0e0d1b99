/*
 * Takes photos and records videos, then reports each result through captureComplete or
 * captureFailed. A photo follows one of two coroutines: with isUSA the finished screen is read
 * back, otherwise targetCamera is rendered once more into captureRT. A video lasts from
 * StartRecordingVideo to StopRecordingVideo; in between, a coroutine supplies camera frames and an
 * audio callback supplies sound to the same recording_, both gated by isRecording. Saving to the
 * gallery is a separate step that takes the path of a finished capture.
 */
#include "src/capture/media_capture.h"

#include "engine/audio/audio_system.h"
#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/services/device_permissions.h"
#include "engine/services/files.h"
#include "engine/services/media_sharing.h"
#include "engine/services/photo_writer.h"
#include "engine/services/video_recorder.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/screen.h"
#include "src/capture/capture_names.h"
#include "src/capture/share_stamp.h"

namespace lumora {

namespace {

// Photos carry no transparency: what the camera left uncovered reads opaque.
void MakeOpaque(engine::Bitmap& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.At(x, y).a = 255;
  }
}

}  // namespace

MediaCapture::MediaCapture() = default;
MediaCapture::~MediaCapture() = default;

// The restart guard and the video frame times both read this clock, so their differences are
// comparable.
double MediaCapture::Now() { return world().time().realtimeSinceStartup; }

std::string MediaCapture::GetTimestampString() {
  engine::WallClock* clock = engine::GetService<engine::WallClock>(world());
  // Stands in when the world has no clock service, so a name can be stamped either way.
  engine::SystemWallClock system;
  return TimestampString(clock ? clock->UnixSeconds() : system.UnixSeconds());
}

// Ends in a slash so a file name can be appended directly; empty when there is no file system.
std::string MediaCapture::GetAndroidPath() {
  auto* files = engine::GetService<engine::FileSystem>(world());
  return files ? files->persistentDataPath().string() + "/" : std::string();
}

std::string MediaCapture::GetImagePath() {
  auto* files = engine::GetService<engine::FileSystem>(world());
  // The empty path is the failure signal both photo coroutines test before writing.
  if (!files) return {};
  const std::string folder = GetAndroidPath();
  return folder +
         UniqueCaptureName(kPhotoFilePattern, GetTimestampString(),
                           [&](const std::string& name) { return files->Exists(folder + name); });
}

void MediaCapture::ShowStamp() {
  // With either flag set, or without a camera to show it for, the capture goes ahead unstamped.
  if (isGreece || isBrazil || !targetCamera) return;
  ShareStamp::ShowFor(world(), *targetCamera, isJapan);
}

void MediaCapture::HideStamp() { ShareStamp::Hide(world()); }

// Common exit for failed photos and videos. The stamp is taken down before the event, so listeners
// run with it already hidden.
void MediaCapture::Fail(CaptureType type, const std::string& reason) {
  world().log().Error("[Capture] " + std::string(type == CaptureType::Image ? "photo" : "video") +
                      " failed: " + reason);
  HideStamp();
  captureFailed.Raise(type, reason);
}

// The stamp goes up before the coroutine starts, because both coroutines wait for the end of the
// frame and it has to be there by then. onComplete runs after a failure as well as a success, so a
// caller can rely on it to clear its busy state.
void MediaCapture::TakeScreenshot(std::function<void()> onComplete) {
  const engine::Screen& screen = world().Global<engine::Screen>();
  captureRT = std::make_unique<engine::RenderTexture>(screen.width, screen.height, 32);
  ShowStamp();
  if (isUSA) {
    StartRoutine(RoutineScreenCapture(std::move(onComplete)));
  } else {
    StartRoutine(RoutineCameraCapture(std::move(onComplete)));
  }
}

engine::Routine MediaCapture::RoutineWaitFrames(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
}

engine::Routine MediaCapture::RoutineCameraCapture(std::function<void()> onComplete) {
  co_await engine::EndOfFrame{};
  std::string error;
  std::string path;
  if (!targetCamera) {
    error = "no camera to capture";
  } else {
    engine::Camera& camera = *targetCamera;
    engine::RenderSystem& render = world().Global<engine::RenderSystem>();
    // The camera is borrowed for one extra render: its own target is put back straight after the
    // pixels are read, before any later step can fail.
    const engine::Ref<engine::RenderTexture> screenTarget = camera.targetTexture;
    camera.targetTexture = captureRT.get();
    const bool drawn = render.RenderCamera(camera);
    engine::Bitmap image = render.ReadPixels(*captureRT);
    camera.targetTexture = screenTarget;
    // Not treated as a failure: the photo is still written and reported as complete.
    if (!drawn) world().log().Warning("[Capture] no renderer: the photo is blank");
    MakeOpaque(image);
    path = GetImagePath();
    auto* writer = engine::GetService<engine::PhotoWriter>(world());
    if (path.empty() || !writer) {
      error = "no file system or photo writer";
    } else {
      error = writer->WritePng(path, image);
    }
  }
  if (!error.empty()) {
    Fail(CaptureType::Image, error);
    if (onComplete) onComplete();
    co_return;
  }
  // The file is already written at this point; the stamp stays up through these frames and comes
  // down just before listeners are told.
  co_await RoutineWaitFrames(kFramesBeforePhotoEvent);
  HideStamp();
  captureComplete.Raise(path, CaptureType::Image);
  co_await engine::EndOfFrame{};
  if (onComplete) onComplete();
}

engine::Routine MediaCapture::RoutineScreenCapture(std::function<void()> onComplete) {
  co_await engine::EndOfFrame{};
  engine::Bitmap image;
  std::string error;
  const std::string path = GetImagePath();
  auto* writer = engine::GetService<engine::PhotoWriter>(world());
  // The tests run in order and the first failure supplies the message; the image is made opaque
  // and written only when all of them pass.
  if (!world().Global<engine::RenderSystem>().ReadScreen(image)) {
    error = "the screen cannot be read";
  } else if (path.empty() || !writer) {
    error = "no file system or photo writer";
  } else {
    MakeOpaque(image);
    error = writer->WritePng(path, image);
  }
  if (!error.empty()) {
    Fail(CaptureType::Image, error);
    if (onComplete) onComplete();
    co_return;
  }
  co_await engine::EndOfFrame{};
  // The stamp stays up: it is on the screen, and the preview hides it when it closes.
  captureComplete.Raise(path, CaptureType::Image);
  if (onComplete) onComplete();
}

bool MediaCapture::StartRecordingVideo() {
  // A refusal here is silent, while the failures further down also raise captureFailed. The guard
  // counts from recordEndTime, which StopRecordingVideo sets.
  if (busyRecording() || Now() - recordEndTime < kRestartGuardSeconds) return false;
  const engine::Screen& screen = world().Global<engine::Screen>();
  const CaptureRect size = ScaledScreenRect(screen.width, screen.height);
  ShowStamp();
  auto* recorder = engine::GetService<engine::VideoRecorder>(world());
  // A side can be 0 even on a real screen: a width of 1 rounds down to 0.
  if (!recorder || !targetCamera || size.width == 0 || size.height == 0) {
    Fail(CaptureType::Video, !recorder ? "no video recorder" : "no camera or screen to record");
    return false;
  }
  engine::AudioEngine& audio = world().Global<engine::AudioSystem>().engine();
  const engine::AudioFormat format = audio.format();
  engine::VideoRecordingSettings settings;
  settings.width = size.width;
  settings.height = size.height;
  settings.frameRate = kFrameRate;
  settings.audioSampleRate = format.sampleRate;
  settings.audioChannels = format.channels;
  settings.videoBitRate = kVideoBitRate;
  settings.keyFrameIntervalSeconds = kKeyFrameIntervalSeconds;
  settings.maxSeconds = kMaxVideoSeconds;
  std::string error;
  recording_ = recorder->Start(settings, error);
  if (!recording_) {
    Fail(CaptureType::Video, error);
    return false;
  }
  // The app's own mix, not the microphone: exactly what the listener hears from now on.
  const engine::EventToken token = audio.OnRendered.Add(
      [this, channels = format.channels](std::span<const float> block,
                                         const engine::AudioFormat& blockFormat) {
        // The recording was started with a fixed channel count, so blocks in another layout are
        // dropped rather than mixed in.
        if (recording_ && isRecording && blockFormat.channels == channels) {
          recording_->AddAudio(block);
        }
      });
  // Kept because the callback holds a plain this pointer: both StopRecordingVideo and OnDestroy
  // must be able to detach it.
  stopAudio_ = audio.OnRendered.RemoverFor(token);
  recordRT_ = std::make_unique<engine::RenderTexture>(size.width, size.height);
  // Must be set before the coroutine starts, since its loop tests the flag first and would end at
  // once.
  isRecording = true;
  feeding_ = StartRoutine(RoutineFeedFrames(targetCamera, Now()));
  return true;
}

// Adds one picture at each frame end, stamped with the seconds since the start: begun at 12.0, a
// frame taken at 12.5 is added at 0.5. Uneven frame rates therefore keep their real timing.
engine::Routine MediaCapture::RoutineFeedFrames(engine::Ref<engine::Camera> camera,
                                                double startTime) {
  engine::RenderSystem& render = world().Global<engine::RenderSystem>();
  while (isRecording && camera) {
    co_await engine::EndOfFrame{};
    // Tested again because the recording may have stopped or the camera gone while the coroutine
    // was suspended.
    if (!isRecording || !camera || !recording_) break;
    engine::Camera& cam = *camera;
    const engine::Ref<engine::RenderTexture> screenTarget = cam.targetTexture;
    cam.targetTexture = recordRT_.get();
    render.RenderCamera(cam);
    cam.targetTexture = screenTarget;
    // The picture is borrowed from the recording, filled, and moved back into it with AddFrame.
    engine::Bitmap frame = recording_->TakeSparePicture();
    render.ReadPixels(*recordRT_, frame);
    recording_->AddFrame(std::move(frame), Now() - startTime);
  }
}

void MediaCapture::StopRecordingVideo() {
  // Makes a repeated stop harmless, and guarantees that recording_ and recordRT_ were set up by a
  // successful start.
  if (!isRecording) return;
  isRecording = false;
  recordEndTime = Now();
  if (stopAudio_) stopAudio_();
  stopAudio_ = nullptr;
  // Both feeds are cut before Finish is called, so nothing more is added to a recording that is
  // closing.
  if (feeding_) StopRoutine(feeding_);
  feeding_ = {};
  // The recording texture still holds the last frame handed over.
  lastVideoFrame_ = world().Global<engine::RenderSystem>().ReadPixels(*recordRT_);
  engine::Ref<MediaCapture> self(this);
  recording_->Finish([self](const engine::VideoRecordingResult& result) {
    // The result may arrive after this component has gone; then nothing is touched or raised.
    if (!self) return;
    MediaCapture& capture = *self;
    // Released on success and failure alike, before either event, so listeners find no recording
    // still held.
    capture.recording_.reset();
    capture.recordRT_.reset();
    if (!result.ok()) {
      capture.Fail(CaptureType::Video, result.error);
      return;
    }
    capture.HideStamp();
    capture.captureComplete.Raise(result.path, CaptureType::Video);
  });
}

std::unique_ptr<engine::Texture> MediaCapture::TakeLastVideoFrame() {
  // Null when no frame is held; otherwise the pixels are moved into the texture, not copied.
  if (lastVideoFrame_.empty()) return nullptr;
  MakeOpaque(lastVideoFrame_);
  return std::make_unique<engine::Texture>(std::move(lastVideoFrame_));
}

std::string MediaCapture::SaveToGallery(const std::string& path, const char* pattern) {
  const std::string name = UniqueCaptureName(pattern, GetTimestampString(), {});
  if (auto* permissions = engine::GetService<engine::DevicePermissions>(world());
      permissions && !permissions->IsGranted(engine::DevicePermission::Storage)) {
    permissions->Request(engine::DevicePermission::Storage, [](bool) {});
  }
  auto* gallery = engine::GetService<engine::GallerySaver>(world());
  std::string error = gallery ? gallery->SaveToGallery(path, kGalleryAlbum, name)
                              : std::string("no gallery on this device");
  if (error.empty()) {
    world().log().Info("[Capture] saved " + name + " to the gallery");
  } else {
    world().log().Error("[Capture] saving to the gallery failed: " + error);
  }
  // Empty means saved; anything else is the reason, already logged.
  return error;
}

std::string MediaCapture::SaveImageToGallery(const std::string& path) {
  return SaveToGallery(path, kGalleryPhotoPattern);
}

std::string MediaCapture::SaveVideoToGallery(const std::string& path) {
  return SaveToGallery(path, kGalleryVideoPattern);
}

// Detaches the audio callback before dropping the recording it writes to. Clearing isRecording
// also ends the frame loop at its next test. Finish is not called, so an interrupted video raises
// no event.
void MediaCapture::OnDestroy() {
  if (stopAudio_) stopAudio_();
  stopAudio_ = nullptr;
  isRecording = false;
  // Dropping an unfinished recording removes its partial file.
  recording_.reset();
}

// Exposes the cameras, the stamp and the region flags by name; the state of a running capture is
// left out.
void MediaCapture::Describe(engine::TypeBuilder<MediaCapture>& t) {
  t.field("targetCamera", &MediaCapture::targetCamera)
      .field("shareStamp", &MediaCapture::shareStamp)
      .field("secondaryCamera", &MediaCapture::secondaryCamera)
      .field("isUSA", &MediaCapture::isUSA)
      .field("isGreece", &MediaCapture::isGreece)
      .field("isJapan", &MediaCapture::isJapan)
      .field("isBrazil", &MediaCapture::isBrazil);
}

}  // namespace lumora

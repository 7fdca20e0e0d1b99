#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/pointer_events.h"
#include "src/capture/capture_type.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Camera;
class Graphic;
class Material;
class RectTransform;
class SceneTemplate;
}  // namespace lumora::engine

namespace lumora {

class AudioData;
class AudioManagerData;
class ExperienceSelectedData;
class MediaCapture;
class MediaPreviewPanel;
class State;
class StateMachine;

// The lens screen's capture button: a tap takes a photo, a hold records a video of at most
// `maxRecordTime` while the ring fills, and a finished capture opens the preview panel over the
// lens, from which it is saved (the top bar's save button), shared (the panel) or closed (the
// top bar's back button). The press, release and preview are announced through
// RecordButtonEvents. One capture at a time: presses are ignored while a photo is being taken,
// a video is being written or a preview is open, and a hold that reached the limit is spent
// until the finger lifts.
class CameraRecordButton : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::Camera> targetCamera;
  engine::Ref<engine::Camera> secondaryCamera;
  engine::Ref<engine::SceneTemplate> previewTemplate;
  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Vector2 _defaultPosition;
  engine::Ref<MediaPreviewPanel> previewPanel;
  engine::Ref<engine::RectTransform> parent;
  // The button's own graphic (found at start when not authored). Its material draws the ring
  // from the float "_RecordValue", the recorded share of the limit; the button draws through a
  // copy of it, so the shared material asset keeps its authored values.
  engine::Ref<engine::Graphic> buttonRenderer;
  float maxRecordTime = 10.0f;
  float recordTimeout = 0.2f;
  double pressTime = 0.0;
  double recordStartTime = 0.0;
  bool buttonDown = false;
  bool recording = false;
  bool isTakingPicture = false;
  bool showingPreview = false;
  engine::Ref<MediaCapture> capture;
  std::string currentCapturePath;
  CaptureType captureType = CaptureType::Image;
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> shutterAudio;
  bool isUSA = false;
  bool isGreece = false;
  bool isJapan = false;
  bool isBrazil = false;
  engine::Ref<engine::SceneObject> recordingCamera;
  engine::Ref<engine::SceneObject> stampCamera;
  double lastSaveTime = -1e9;
  engine::Ref<engine::SceneObject> replayButton;
  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<StateMachine> appStateMachine;

  CameraRecordButton();
  ~CameraRecordButton() override;

  bool isRecording() const { return recording; }
  float RecordValue() const { return recordValue_; }
  // The material the ring is drawn with; null when the button has none.
  engine::Material* ringMaterial() const { return ringMaterial_.get(); }

  void OnButtonDown();
  void OnButtonUp();
  void OnPointerDown(engine::PointerEventData&) override { OnButtonDown(); }
  void OnPointerUp(engine::PointerEventData&) override { OnButtonUp(); }

  void SetTargetCamera(engine::Camera* camera, bool usa);
  void SetSecondaryCamera(engine::Camera* camera);
  engine::Camera* GetCaptureCamera(bool isStillImage) const;
  void SetPosition(engine::Vector3 position);
  void SetScale(float scale);

  void ClosePreview();
  void HandleSaveCapture();
  void HandleCloseCapture();
  void HandleCaptureComplete(const std::string& path, CaptureType type);
  void HandleCaptureFailed(CaptureType type, const std::string& reason);
  void HandleAppStateChange(State* current, State* previous);
  void TakeScreenshot();
  void StartRecording();
  void StopRecording();
  void ShowReplayButtonDelayed();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<CameraRecordButton>& t);

 private:
  double Now() const;
  void SetRecordValue(float value);
  void PauseToast();
  void ResumeToast();
  // A capture runs or its result is shown: a press now would start a second one.
  bool Busy() const;

  float recordValue_ = 0.0f;
  engine::Ref<engine::Material> authoredMaterial_;
  std::unique_ptr<engine::Material> ringMaterial_;
  bool holdSpent_ = false;  // the hold reached the limit or was refused: wait for the release
};

}  // namespace lumora

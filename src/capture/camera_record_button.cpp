/*
 * Turns presses on one button into photos and videos and shows the result in a preview.
 * OnButtonDown notes the time, Update starts a recording once the hold is long enough, and
 * OnButtonUp takes a photo after a short press or ends the recording. MediaCapture answers through
 * its complete and failed events; a finished capture opens the preview, which blocks new presses
 * until ClosePreview. The toast is paused when a capture starts and resumed when it fails or its
 * preview closes.
 */
#include "src/capture/camera_record_button.h"

#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/app/state_manager.h"
#include "src/capture/capture_tracking.h"
#include "src/capture/media_capture.h"
#include "src/capture/media_preview_panel.h"
#include "src/capture/record_button_events.h"
#include "src/capture/share_stamp.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/managers.h"
#include "src/framework/state_machine.h"
#include "src/framework/view_manager.h"
#include "src/ui/toast.h"
#include "src/ui/top_navigation.h"

namespace lumora {

namespace {

// Shortest time between two accepted save requests.
constexpr double kSaveGuardSeconds = 1.0;
constexpr float kReplayDelaySeconds = 2.0f;
// Material property that draws the ring, fed with values from 0 to 1.
constexpr const char* kRecordValue = "_RecordValue";

// A lens without an authored preview still shows its capture: a bare full-size picture.
engine::SceneObject& BuildPlainPreview(engine::World& world, engine::SceneObject* parent) {
  // Anchors from (0,0) to (1,1) stretch the panel over its parent. The image has to be linked by
  // hand, as there is no template to do it.
  engine::SceneObject& panel = world.CreateObject("MediaPreviewPanel", parent);
  auto& rect = panel.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  auto& image = panel.AddComponent<engine::RawImage>();
  panel.AddComponent<MediaPreviewPanel>().image = &image;
  return panel;
}

// Null when there is no view manager or it has no toast, so callers test the result.
Toast* TheToast(engine::World& world) {
  ViewManager* view = Managers::Get<ViewManager>(world);
  return view ? view->Toast.Get() : nullptr;
}

}  // namespace

CameraRecordButton::CameraRecordButton() = default;
CameraRecordButton::~CameraRecordButton() = default;

// Press, recording and save times all come from this clock, so they can be subtracted from one
// another.
double CameraRecordButton::Now() const { return world().time().time; }

// Remembers the authored position so that OnDestroy can put it back after SetPosition has moved
// the button.
void CameraRecordButton::Awake() {
  if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
  if (_rectTransform) _defaultPosition = _rectTransform->anchoredPosition();
}

void CameraRecordButton::Start() {
  if (!parent) {
    if (engine::SceneObject* up = sceneObject().parent()) {
      parent = up->GetComponent<engine::RectTransform>();
    }
  }
  if (!buttonRenderer) buttonRenderer = GetComponent<engine::Graphic>();
  // The ring value is written to a private clone, so other graphics using the authored material do
  // not change with it. The current value is applied at once because it may have been set before
  // the clone existed.
  if (buttonRenderer && buttonRenderer->material) {
    authoredMaterial_ = buttonRenderer->material;
    ringMaterial_ = authoredMaterial_->Clone();
    buttonRenderer->material = ringMaterial_.get();
    SetRecordValue(recordValue_);
  }
  if (!capture) capture = GetComponent<MediaCapture>();
  if (capture) {
    Listen(capture->captureComplete,
           [this](std::string path, CaptureType type) { HandleCaptureComplete(path, type); });
    Listen(capture->captureFailed,
           [this](CaptureType type, std::string reason) { HandleCaptureFailed(type, reason); });
  }
  // A machine assigned in content wins; the state manager's is the fallback. With neither, an open
  // preview is not closed by state changes.
  StateMachine* machine = appStateMachine.Get();
  if (!machine) {
    if (StateManager* app = Managers::Get<StateManager>(world())) {
      machine = app->appStateMachine.Get();
    }
  }
  if (machine) {
    Listen(machine->OnStateChange,
           [this](State* current, State* previous) { HandleAppStateChange(current, previous); });
  }
  TopNavigation::Events& nav = TopNavigation::StaticEvents(world());
  Listen(nav.SaveCaptureToGallery, [this] { HandleSaveCapture(); });
  Listen(nav.CloseCapturePreview, [this] { HandleCloseCapture(); });
}

// Covers the whole span from shot to closed preview: a photo under way, a video the capture
// component is still busy with, or a preview on screen.
bool CameraRecordButton::Busy() const {
  return showingPreview || isTakingPicture || (capture && capture->busyRecording());
}

void CameraRecordButton::OnButtonDown() {
  if (buttonDown) return;
  // A press during a capture or over an open preview would start a second capture whose
  // preview replaces (and orphans) the first: it is ignored, and so is its release.
  if (Busy()) return;
  buttonDown = true;
  holdSpent_ = false;
  pressTime = Now();
  RecordButtonEvents::Of(world()).ButtonDown.Raise();
  // Cancels the show left over from the last release. Released at 10 s and pressed again at 11 s,
  // the replay button would otherwise appear at 12 s, in the middle of the new hold.
  CancelInvoke("ShowReplayButtonDelayed");
  SetActiveIfSet(replayButton, false);
}

void CameraRecordButton::Update() {
  // With a recordTimeout of 0.5, a press at 10.0 starts recording in the first frame at or after
  // 10.5. The recording flag is set before StartRecording because that call clears it again when
  // the capture is refused, and the next check then ends this update.
  if (buttonDown && !recording && !holdSpent_ && Now() - pressTime >= recordTimeout) {
    recordStartTime = Now();
    recording = true;
    StartRecording();
  }
  if (!recording) return;
  // Share of the allowed time used: 4 s into a maxRecordTime of 10 gives 0.4. A late frame can go
  // past 1, for example 1.02 at 10.2 s, and is capped below.
  float ring = static_cast<float>((Now() - recordStartTime) / maxRecordTime);
  if (ring >= 1.0f) {
    StopRecording();
    ring = 1.0f;
    // The hold has made its video: nothing more comes of it until the finger lifts.
    holdSpent_ = buttonDown;
  }
  SetRecordValue(ring);
}

void CameraRecordButton::OnButtonUp() {
  // A release whose press was ignored ends here, so ButtonUp is raised only after a matching
  // ButtonDown.
  if (!buttonDown) return;
  buttonDown = false;
  if (recording) {
    // A photo needs a short press that has not been used up. A hold that already made its video,
    // or was refused one, gives nothing on release.
    StopRecording();
  } else if (!holdSpent_ && Now() - pressTime < recordTimeout) {
    TakeScreenshot();
  }
  holdSpent_ = false;
  RecordButtonEvents::Of(world()).ButtonUp.Raise();
  Invoke(
      "ShowReplayButtonDelayed", [this] { ShowReplayButtonDelayed(); }, kReplayDelaySeconds);
}

void CameraRecordButton::ShowReplayButtonDelayed() { SetActiveIfSet(replayButton, true); }

// The value is kept even without a clone, so Start can apply it later.
void CameraRecordButton::SetRecordValue(float value) {
  recordValue_ = value;
  if (ringMaterial_) ringMaterial_->SetFloat(kRecordValue, value);
}

void CameraRecordButton::PauseToast() {
  if (Toast* toast = TheToast(world())) {
    toast->Pause();
    toast->Reset();
  }
}

void CameraRecordButton::ResumeToast() {
  if (Toast* toast = TheToast(world())) toast->Resume();
}

// Camera and region flags are copied for each shot, because the setters can change them between
// captures.
void CameraRecordButton::TakeScreenshot() {
  if (!capture) return;
  PauseToast();
  MediaCapture& c = *capture;
  c.isJapan = isJapan;
  c.isGreece = isGreece;
  c.isUSA = isUSA;
  c.isBrazil = isBrazil;
  c.targetCamera = targetCamera;
  // Set before the call, so a callback that runs at once is not overwritten. The callback tests
  // its Ref because the button may be destroyed before the picture is done.
  isTakingPicture = true;
  engine::Ref<CameraRecordButton> self(this);
  c.TakeScreenshot([self] {
    if (self) self->isTakingPicture = false;
  });
  if (audioManagerData && shutterAudio) {
    if (AudioManager* audio = audioManagerData->AudioManager()) audio->PlaySFX(shutterAudio);
  }
}

void CameraRecordButton::StartRecording() {
  if (!capture) return;
  PauseToast();
  MediaCapture& c = *capture;
  c.isGreece = isGreece;
  c.isJapan = isJapan;
  c.isBrazil = isBrazil;
  c.targetCamera = targetCamera;
  if (!c.StartRecordingVideo()) {
    // Refused (too soon after the last video) or failed: this hold records nothing.
    recording = false;
    // Marks the hold as used, which keeps Update from trying again every frame and the release
    // from taking a photo instead.
    holdSpent_ = true;
    SetRecordValue(0.0f);
    // The toast stays paused if an earlier video is still being worked on; that capture's own
    // ending resumes it.
    if (!c.busyRecording()) ResumeToast();
  }
}

// Only asks for the end of the recording. The finished file arrives through captureComplete, which
// opens the preview. Resetting the ring here covers a release before the time is up.
void CameraRecordButton::StopRecording() {
  recording = false;
  if (capture) capture->StopRecordingVideo();
  SetRecordValue(0.0f);
}

void CameraRecordButton::HandleCaptureComplete(const std::string& path, CaptureType type) {
  TrackCapture(world(), experienceSelectedData.Get(),
               type == CaptureType::Video ? CaptureEvent::VideoTaken : CaptureEvent::PhotoTaken);
  // A preview still open is replaced, never left behind without its owner.
  if (previewPanel) world().Destroy(previewPanel->sceneObject());
  previewPanel = nullptr;
  {
    engine::SceneObject* under = parent ? &parent->sceneObject() : nullptr;
    engine::SceneObject& panelObject = previewTemplate
                                           ? engine::Instantiate(*previewTemplate, under)
                                           : BuildPlainPreview(world(), under);
    // Clears whatever scale and offsets the template was authored with. With zero offsets the
    // panel meets its anchors exactly, so a stretched one covers its parent.
    if (auto* rect = panelObject.GetComponent<engine::RectTransform>()) {
      panelObject.transform().SetLocalScale({1, 1, 1});
      rect->SetAnchoredPosition({0, 0});
      rect->SetOffsetMin({0, 0});
      rect->SetOffsetMax({0, 0});
    }
    previewPanel = panelObject.GetComponent<MediaPreviewPanel>();
  }
  captureType = type;
  currentCapturePath = path;
  if (previewPanel) {
    // A selection authored on the panel is kept; only an empty one is filled in.
    if (!previewPanel->experienceSelectedData) {
      previewPanel->experienceSelectedData = experienceSelectedData;
    }
    if (type == CaptureType::Video) {
      // A video preview also gets a frame from the capture component, or null when there is none.
      previewPanel->SetPreviewVideo(path, capture ? capture->TakeLastVideoFrame() : nullptr);
    } else {
      previewPanel->SetPreviewImage(path);
    }
  }
  // Set before the event, so a listener that leads back to the button already finds it busy.
  showingPreview = true;
  RecordButtonEvents::Of(world()).PreviewOpened.Raise();
  if (recordingCamera) world().Destroy(*recordingCamera);
  if (stampCamera) world().Destroy(*stampCamera);
}

// Clears the photo flag so the next press is accepted. With a preview open the toast is left
// paused, as ClosePreview will resume it.
void CameraRecordButton::HandleCaptureFailed(CaptureType, const std::string&) {
  isTakingPicture = false;
  if (!showingPreview) ResumeToast();
}

// The panel is gone and the flag cleared before PreviewClosed is raised, so listeners find the
// button ready for a new press as far as the preview goes.
void CameraRecordButton::ClosePreview() {
  if (previewPanel) world().Destroy(previewPanel->sceneObject());
  previewPanel = nullptr;
  showingPreview = false;
  RecordButtonEvents::Of(world()).PreviewClosed.Raise();
  ShareStamp::Hide(world());
  ResumeToast();
}

// Only entering the experience state closes the preview; a change to another state leaves it open.
void CameraRecordButton::HandleAppStateChange(State* current, State*) {
  if (!showingPreview || !current) return;
  StateManager* app = Managers::Get<StateManager>(world());
  if (app && app->APP_EXPERIENCE_STATE.Get() == current) ClosePreview();
}

void CameraRecordButton::HandleCloseCapture() {
  // The navigation event can come with no preview open; the test avoids a PreviewClosed without a
  // matching PreviewOpened.
  if (showingPreview) ClosePreview();
}

void CameraRecordButton::HandleSaveCapture() {
  // After a save at 5.0 s a second tap at 5.6 s is ignored, and one at 6.0 s goes through. The
  // time is stored before saving, so the guard holds whatever the save's outcome.
  if (!showingPreview || !capture || Now() - lastSaveTime < kSaveGuardSeconds) return;
  lastSaveTime = Now();
  if (captureType == CaptureType::Video) {
    capture->SaveVideoToGallery(currentCapturePath);
  } else {
    capture->SaveImageToGallery(currentCapturePath);
  }
}

// Starts from a clean set of region flags: the three others are cleared and usa decides the
// fourth.
void CameraRecordButton::SetTargetCamera(engine::Camera* camera, bool usa) {
  targetCamera = camera;
  isUSA = usa;
  isGreece = isJapan = isBrazil = false;
}

// Has to be called after SetTargetCamera, which would clear isGreece again.
void CameraRecordButton::SetSecondaryCamera(engine::Camera* camera) {
  secondaryCamera = camera;
  isUSA = false;
  isGreece = true;
}

engine::Camera* CameraRecordButton::GetCaptureCamera(bool) const { return targetCamera.Get(); }

// Moves within the parent's plane; z is not used.
void CameraRecordButton::SetPosition(engine::Vector3 position) {
  if (_rectTransform) _rectTransform->SetAnchoredPosition({position.x, position.y});
}

void CameraRecordButton::SetScale(float scale) { transform().SetLocalScale({scale, scale, scale}); }

// The authored material returns only if the renderer still shows this button's clone, so a
// material set by other code in the meantime is kept. Without this the renderer would go on
// pointing at a clone that belongs to the destroyed button.
void CameraRecordButton::OnDestroy() {
  if (buttonRenderer && ringMaterial_ && buttonRenderer->material == ringMaterial_.get()) {
    buttonRenderer->material = authoredMaterial_;
  }
  if (_rectTransform) _rectTransform->SetAnchoredPosition(_defaultPosition);
  transform().SetLocalScale({1, 1, 1});
}

// Content sets these fields and binds the press, save and close handlers by string, so a changed
// name must be changed there too.
void CameraRecordButton::Describe(engine::TypeBuilder<CameraRecordButton>& t) {
  t.field("targetCamera", &CameraRecordButton::targetCamera)
      .field("secondaryCamera", &CameraRecordButton::secondaryCamera)
      .field("previewTemplate", &CameraRecordButton::previewTemplate)
      .field("parent", &CameraRecordButton::parent)
      .field("buttonRenderer", &CameraRecordButton::buttonRenderer)
      .field("maxRecordTime", &CameraRecordButton::maxRecordTime)
      .field("recordTimeout", &CameraRecordButton::recordTimeout)
      .field("capture", &CameraRecordButton::capture)
      .field("audioManagerData", &CameraRecordButton::audioManagerData)
      .field("shutterAudio", &CameraRecordButton::shutterAudio)
      .field("isUSA", &CameraRecordButton::isUSA)
      .field("isGreece", &CameraRecordButton::isGreece)
      .field("isJapan", &CameraRecordButton::isJapan)
      .field("isBrazil", &CameraRecordButton::isBrazil)
      .field("recordingCamera", &CameraRecordButton::recordingCamera)
      .field("stampCamera", &CameraRecordButton::stampCamera)
      .field("replayButton", &CameraRecordButton::replayButton)
      .field("experienceSelectedData", &CameraRecordButton::experienceSelectedData)
      .field("appStateMachine", &CameraRecordButton::appStateMachine)
      .method("OnButtonDown", &CameraRecordButton::OnButtonDown)
      .method("OnButtonUp", &CameraRecordButton::OnButtonUp)
      .method("ClosePreview", &CameraRecordButton::ClosePreview)
      .method("HandleSaveCapture", &CameraRecordButton::HandleSaveCapture)
      .method("HandleCloseCapture", &CameraRecordButton::HandleCloseCapture);
}

}  // namespace lumora

#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/data_assets.h"
#include "src/ui/toast_position.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The app's one on-screen tip: a text panel that fades in at a placement, stays for a time or
// until hidden, and fades out. Its canvas object is active only while it fades or shows, so the
// component sits above the canvas. While paused (a capture is running) it is empty and takes no
// requests, so no tip is ever captured.
class Toast : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::SceneObject> speechBubble;
  engine::Ref<engine::SceneObject> audioIcon;
  // Carried for the content; the toast itself plays no sound.
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> hideAudio;
  engine::Ref<AudioData> showAudio;
  engine::Ref<FloatData> marginBottom;
  engine::Ref<FloatData> marginTop;
  engine::Ref<FloatData> marginSpeech;
  engine::Ref<FloatData> marginLeft;
  engine::Ref<FloatData> tweenSpeed;
  engine::Ref<EaseData> tweenEase;
  bool isPaused = false;

  // A duration not above 0 keeps the toast until it is hidden or replaced; a positive one hides
  // it that long after its fade-in completes. A new Show replaces the text and placement at
  // once and fades from the current alpha: toasts never queue.
  void Show(const std::string& message, ToastPosition position, float duration, float delay);
  void FadeIn(float duration, float delay);
  void FadeOut();
  void Hide();
  void Reset();
  // Stops the running fade too: a fade-in left running would bring the tip back into a capture.
  void Pause();
  void Resume() { isPaused = false; }
  void KillAll();
  bool IsSpeechBubleActive() const { return speechBubble && speechBubble->activeSelf(); }

  void Awake() override;

  static void Describe(engine::TypeBuilder<Toast>& t);

 private:
  void Place(ToastPosition position);
  void SetCanvasActive(bool active);
  void SetLabelLeftMargin(float margin);
  float Speed() const { return tweenSpeed ? tweenSpeed->Value : 0.0f; }
};

}  // namespace lumora

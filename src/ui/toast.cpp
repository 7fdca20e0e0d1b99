/*
 * Fades one text panel in and out and places it on the screen. Show sets the decorations, position
 * and text at once, then FadeIn raises the alpha and, for a positive duration, schedules FadeOut.
 * FadeIn and FadeOut both call KillAll first, so one fade or pending auto-hide at most is left to
 * act on the canvas group. Pause cancels all of that and blanks the panel, and Show is ignored
 * until Resume.
 */
#include "src/ui/toast.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

namespace {

// Invoke and CancelInvoke must use the same key, or a replaced toast's timer would hide its
// successor early.
constexpr const char* kAutoHide = "AutoHide";

float ValueOf(const engine::Ref<FloatData>& data) { return data ? data->Value : 0.0f; }

}  // namespace

void Toast::Awake() { Reset(); }

void Toast::Reset() {
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  if (label) label->text.clear();
  engine::SetActiveIfSet(speechBubble, false);
  engine::SetActiveIfSet(audioIcon, false);
}

void Toast::SetCanvasActive(bool active) {
  if (canvas) canvas->sceneObject().SetActive(active);
}

void Toast::SetLabelLeftMargin(float margin) {
  if (!label) return;
  engine::RectTransform* rect = label->sceneObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  rect->SetOffsetMin({margin, rect->offsetMin().y});
}

// Changes only y and keeps x. Speech and Audio also turn on their own decoration but turn nothing
// off, so Show clears both beforehand.
void Toast::Place(ToastPosition position) {
  if (!rectTransform) return;
  float y = rectTransform->anchoredPosition().y;
  switch (position) {
    case ToastPosition::Bottom:
      y = ValueOf(marginBottom);
      break;
    case ToastPosition::Top:
      y = ValueOf(marginTop);
      break;
    case ToastPosition::Middle:
      y = 0.0f;
      break;
    case ToastPosition::Speech:
      y = ValueOf(marginSpeech);
      engine::SetActiveIfSet(speechBubble, true);
      break;
    case ToastPosition::Audio:
      y = ValueOf(marginBottom);
      engine::SetActiveIfSet(audioIcon, true);
      SetLabelLeftMargin(ValueOf(marginLeft));
      break;
  }
  rectTransform->SetAnchoredPosition({rectTransform->anchoredPosition().x, y});
}

void Toast::Show(const std::string& message, ToastPosition position, float duration, float delay) {
  if (isPaused) return;
  engine::SetActiveIfSet(speechBubble, false);
  engine::SetActiveIfSet(audioIcon, false);
  // Has to come before Place, which sets the margin again for Audio; the other placements keep
  // this 0.
  SetLabelLeftMargin(0.0f);
  Place(position);
  if (label) label->text = message;
  FadeIn(duration, delay);
}

void Toast::KillAll() {
  CancelInvoke(kAutoHide);
  if (canvasGroup) world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
}

void Toast::FadeIn(float duration, float delay) {
  KillAll();
  if (!canvasGroup) return;
  engine::Ref<Toast> self(this);
  engine::DoFade(*canvasGroup, 1.0f, Speed())
      .SetDelay(delay)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad)
      .OnStart([self] {
        if (self) self->SetCanvasActive(true);
      })
      .OnComplete([self, duration] {
        // The timer starts once the fade-in is done. With a delay of 1, a fade of 0.5 and a
        // duration of 3, the fade-out begins about 4.5 after Show.
        if (!self || duration <= 0.0f) return;
        self->Invoke(
            kAutoHide,
            [self] {
              if (self && !self->isPaused) self->FadeOut();
            },
            duration);
      });
}

void Toast::FadeOut() {
  KillAll();
  if (!canvasGroup) return;
  engine::Ref<Toast> self(this);
  engine::DoFade(*canvasGroup, 0.0f, Speed())
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad)
      .OnStart([self] {
        if (self) self->SetCanvasActive(true);
      })
      .OnComplete([self] {
        // The canvas is switched off only when the alpha has reached 0, so the fade stays visible
        // to its end. A Show that comes earlier kills this tween and its switch-off with it.
        if (self) self->SetCanvasActive(false);
      });
}

void Toast::Hide() {
  if (!isPaused) FadeOut();
}

void Toast::Pause() {
  isPaused = true;
  // Tweens and the timer go before Reset, so that none of them can raise the alpha that Reset sets
  // to 0.
  KillAll();
  Reset();
  SetCanvasActive(false);
}

void Toast::Describe(engine::TypeBuilder<Toast>& t) {
  t.field("canvas", &Toast::canvas)
      .field("canvasGroup", &Toast::canvasGroup)
      .field("label", &Toast::label)
      .field("rectTransform", &Toast::rectTransform)
      .field("speechBubble", &Toast::speechBubble)
      .field("audioIcon", &Toast::audioIcon)
      .field("audioManagerData", &Toast::audioManagerData)
      .field("hideAudio", &Toast::hideAudio)
      .field("showAudio", &Toast::showAudio)
      .field("marginBottom", &Toast::marginBottom)
      .field("marginTop", &Toast::marginTop)
      .field("marginSpeech", &Toast::marginSpeech)
      .field("marginLeft", &Toast::marginLeft)
      .field("tweenSpeed", &Toast::tweenSpeed)
      .field("tweenEase", &Toast::tweenEase)
      .field("isPaused", &Toast::isPaused)
      .method("Hide", &Toast::Hide)
      .method("FadeOut", &Toast::FadeOut)
      .method("Reset", &Toast::Reset)
      .method("Pause", &Toast::Pause)
      .method("Resume", &Toast::Resume)
      .method("KillAll", &Toast::KillAll);
}

}  // namespace lumora

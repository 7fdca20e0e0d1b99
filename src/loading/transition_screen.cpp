/*
 * Fades a full-screen tint up or down and switches its canvas on and off to match. Show and Hide
 * accept the two fade types and end in Fade, which replaces any running tween on the tint and
 * reports back through a completion. The state lives in the canvas's active flag and the tint's
 * alpha, which IsShowing and IsCovering read directly, so they hold even when a completion was
 * dropped. The slide and custom entry points log an error and leave the screen as it is.
 */
#include "src/loading/transition_screen.h"

#include "engine/content/type_builder.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_engine.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace lumora {

namespace {
const char* Name(TransitionType type) {
  switch (type) {
    case TransitionType::Fade:
      return "Fade";
    case TransitionType::FadeWithLogo:
      return "FadeWithLogo";
    case TransitionType::SlideLeft:
      return "SlideLeft";
    case TransitionType::SlideRight:
      return "SlideRight";
    case TransitionType::SlideUp:
      return "SlideUp";
    case TransitionType::SlideDown:
      return "SlideDown";
    case TransitionType::Custom:
      return "Custom";
  }
  // Reached for a value outside the enum. The switch has no default, which lets compilers warn
  // when a new type is added without a name.
  return "Custom";
}
}  // namespace

void TransitionScreen::Awake() {
  // With autoHideOnInit off, the canvas and tint keep the state they were set up with, so the
  // screen can be up from the start.
  if (!autoHideOnInit) return;
  // The alpha is cleared as well as the canvas, because a fade starts from the current alpha: the
  // first FadeIn then runs from 0 instead of appearing at full strength.
  if (screenTint) screenTint->alpha = 0.0f;
  SetCanvasActive(false);
}

void TransitionScreen::SetCanvasActive(bool active) {
  if (canvas) canvas->sceneObject().SetActive(active);
}

bool TransitionScreen::IsShowing() const { return canvas && canvas->sceneObject().activeSelf(); }

// Halfway through a fade, at alpha 0.5, IsShowing is true and this is false. A missing tint counts
// as not covering.
bool TransitionScreen::IsCovering() const {
  return IsShowing() && screenTint && screenTint->alpha >= 1.0f;
}

void TransitionScreen::NotImplemented(TransitionType type) {
  log().Error(std::string(" TransitionType ") + Name(type) + " not implemented. Please implement.");
}

// For a type other than the two fades, onComplete is dropped without being called.
void TransitionScreen::Show(TransitionType type, std::function<void()> onComplete) {
  if (type != TransitionType::Fade && type != TransitionType::FadeWithLogo) {
    NotImplemented(type);
    return;
  }
  // Switched off first because Hide leaves the logo on: a plain fade after a FadeWithLogo would
  // otherwise still show it.
  if (logo) logo->SetActive(false);
  if (type == TransitionType::FadeWithLogo && logo) logo->SetActive(true);
  FadeIn(std::move(onComplete));
}

// The type is only checked, since both fades go down the same way whatever Show was given.
void TransitionScreen::Hide(TransitionType type, std::function<void()> onComplete) {
  if (type != TransitionType::Fade && type != TransitionType::FadeWithLogo) {
    NotImplemented(type);
    return;
  }
  FadeOut(std::move(onComplete));
}

void TransitionScreen::FadeIn(std::function<void()> onComplete) {
  Fade(1.0f, std::move(onComplete), false);
}

void TransitionScreen::FadeOut(std::function<void()> onComplete) {
  Fade(0.0f, std::move(onComplete), true);
}

void TransitionScreen::Fade(float to, std::function<void()> onComplete, bool deactivateAtEnd) {
  // Without a tint there is nothing to tween, and onComplete is dropped uncalled.
  if (!screenTint) {
    log().Error("TransitionScreen has no screen tint");
    return;
  }
  // The running fade is dropped, completion and all; the new one starts from where it is.
  world().Global<engine::TweenEngine>().Kill(screenTint.Get(), false);
  engine::Ref<TransitionScreen> self(this);
  // tweenSpeed holds a duration, so a larger value gives a slower fade. When it is unset the
  // duration is 0.
  const float duration = tweenSpeed ? tweenSpeed->Value : 0.0f;
  const engine::Ease ease = tweenEase ? tweenEase->Value : engine::Ease::InOutQuad;
  engine::DoFade(*screenTint, to, duration)
      .SetEase(ease)
      .OnStart([self] {
        // Runs for fades down as well, so FadeOut on a hidden screen switches the canvas on until
        // the fade ends.
        if (self) self->SetCanvasActive(true);
      })
      .OnComplete([self, deactivateAtEnd, onComplete = std::move(onComplete)] {
        // If the screen has been destroyed, the caller's completion is skipped too.
        if (!self) return;
        // Comes before the callback, so a callback after FadeOut sees IsShowing as false and may
        // start a new fade without having its canvas switched off afterwards.
        if (deactivateAtEnd) self->SetCanvasActive(false);
        if (onComplete) onComplete();
      });
}

void TransitionScreen::DelayHide(float delay, TransitionType type,
                                 std::function<void()> onComplete) {
  StartRoutine(RoutineDelayHide(delay, type, std::move(onComplete)));
}

// Ends once the fade has been started; awaiting it does not wait for the screen to be gone. Until
// the delay is over, a running fade is left alone, and then Hide replaces it.
engine::Routine TransitionScreen::RoutineDelayHide(float delay, TransitionType type,
                                                   std::function<void()> onComplete) {
  co_await engine::WaitForSeconds(delay);
  Hide(type, std::move(onComplete));
}

void TransitionScreen::SlideLeftIn() { NotImplemented(TransitionType::SlideLeft); }
void TransitionScreen::SlideLeftOut() { NotImplemented(TransitionType::SlideLeft); }
void TransitionScreen::SlideRightIn() { NotImplemented(TransitionType::SlideRight); }
void TransitionScreen::SlideRightOut() { NotImplemented(TransitionType::SlideRight); }
void TransitionScreen::SlideUpIn() { NotImplemented(TransitionType::SlideUp); }
void TransitionScreen::SlideUpOut() { NotImplemented(TransitionType::SlideUp); }
void TransitionScreen::SlideDownIn() { NotImplemented(TransitionType::SlideDown); }
void TransitionScreen::SlideDownOut() { NotImplemented(TransitionType::SlideDown); }
void TransitionScreen::CustomIn() { NotImplemented(TransitionType::Custom); }
void TransitionScreen::CustomOut() { NotImplemented(TransitionType::Custom); }

// RoutineDelayHide and the two state queries are not registered; DelayHide is the registered way
// to a delayed hide.
void TransitionScreen::Describe(engine::TypeBuilder<TransitionScreen>& t) {
  t.field("canvas", &TransitionScreen::canvas)
      .field("screenTint", &TransitionScreen::screenTint)
      .field("logo", &TransitionScreen::logo)
      .field("autoHideOnInit", &TransitionScreen::autoHideOnInit)
      .field("tweenSpeed", &TransitionScreen::tweenSpeed)
      .field("tweenEase", &TransitionScreen::tweenEase)
      .method("Show", &TransitionScreen::Show)
      .method("Hide", &TransitionScreen::Hide)
      .method("FadeIn", &TransitionScreen::FadeIn)
      .method("FadeOut", &TransitionScreen::FadeOut)
      .method("DelayHide", &TransitionScreen::DelayHide)
      .method("SlideLeftIn", &TransitionScreen::SlideLeftIn)
      .method("SlideLeftOut", &TransitionScreen::SlideLeftOut)
      .method("SlideRightIn", &TransitionScreen::SlideRightIn)
      .method("SlideRightOut", &TransitionScreen::SlideRightOut)
      .method("SlideUpIn", &TransitionScreen::SlideUpIn)
      .method("SlideUpOut", &TransitionScreen::SlideUpOut)
      .method("SlideDownIn", &TransitionScreen::SlideDownIn)
      .method("SlideDownOut", &TransitionScreen::SlideDownOut)
      .method("CustomIn", &TransitionScreen::CustomIn)
      .method("CustomOut", &TransitionScreen::CustomOut);
}

}  // namespace lumora

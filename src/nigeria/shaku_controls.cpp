/*
 * Drives a tap button from the challenge's state changes, the end of the countdown and curve
 * events in the music. Start subscribes to them, and the handlers reset the button, hide it, swap
 * its icon and show it again, or resize the ring. A press goes out through OnTapped with a
 * callback that colours the face, and a release starts a delayed restore. The handle restore_ ties
 * the two pointer handlers together, as both cancel a restore that is still pending.
 */
#include "src/nigeria/shaku_controls.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/audio/music_event.h"
#include "engine/content/type_builder.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/nigeria/shaku_beat_logic.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_countdown.h"
#include "src/nigeria/shaku_track.h"
#include "src/ui/toast.h"
#include "src/ui/toast_utils.h"

namespace lumora {

namespace {

// The tutorial tip is the one shown in the speech bubble while the button is up.
bool TutorialTipShowing(engine::World& world) {
  // Initialisation is checked before Get is called, so a release in a world whose managers are not
  // up yet counts as no tip showing.
  if (!Managers::HasInitialised(world)) return false;
  auto* view = Managers::Get<ViewManager>(world);
  return view && view->Toast && view->Toast->IsSpeechBubleActive();
}

// The ring follows the curve events of the beat map; their values peak at a third.
constexpr float kPulseGain = 3.0f;

}  // namespace

void ShakuControls::Awake() {
  ScaleTransitionBase::Awake();
  Init();
}

void ShakuControls::Start() {
  if (shakuCountdown) {
    Listen(shakuCountdown->OnCountDownCompleted, [this] { OnCountDownCompleted(); });
  }
  if (shakuChallenge && shakuChallenge->stateMachine) {
    Listen(shakuChallenge->stateMachine->OnStateChange,
           [this](State*, State*) { OnStateChange(); });
  }
  if (musicTimingSource) {
    Listen(musicTimingSource->OnMusicEvent(SHAKU_TRACK_EVENT_ID),
           [this](const engine::MusicEvent& e) { OnMusicEvent(e); });
  }
  if (animatorSpeed) {
    Listen(animatorSpeed->OnValueChanged, [this] {
      if (animator) animator->speed = animatorSpeed->Value;
    });
  }
}

// Returns the button to the first move. Stopping the routines goes together with resetting the
// face: a cancelled restore would otherwise leave the press colour on.
void ShakuControls::Init() {
  StopAllRoutines();
  tapCount = 0;
  SetFace(defaultColor);
  UpdateIcon(1);
  if (animator && animatorSpeed) animator->speed = animatorSpeed->Value;
}

void ShakuControls::OnStateChange() {
  if (!shakuChallenge) return;
  if (shakuChallenge->IsState(shakuChallenge->stateStart)) {
    Init();
  } else if (shakuChallenge->IsState(shakuChallenge->stateInit)) {
    StopAllRoutines();
    Hide();
  }
}

void ShakuControls::OnCountDownCompleted() {
  if (shakuChallenge) {
    // The icon changes before Show, so the button comes back already carrying the next move's
    // picture. In other states the current icon stays.
    if (shakuChallenge->IsState(shakuChallenge->stateUnlock1)) UpdateIcon(2);
    if (shakuChallenge->IsState(shakuChallenge->stateUnlock2)) UpdateIcon(3);
  }
  Show();
}

void ShakuControls::OnMusicEvent(const engine::MusicEvent& e) {
  // A curve value of 0.2 becomes 0.6, which Pulse turns into a ring of 79.2 by 79.2 when
  // maskMaxSize is 132. The clamp keeps values above a third from growing the ring past its full
  // size.
  const float value =
      musicTimingSource ? e.GetValueOfCurveAtTime(musicTimingSource->GetMusicSampleTime()) : 0.0f;
  Pulse(std::clamp(value * kPulseGain, 0.0f, 1.0f));
}

void ShakuControls::Pulse(float amount) {
  if (mask) mask->SetSizeDelta({maskMaxSize * amount, maskMaxSize * amount});
}

void ShakuControls::UpdateIcon() {
  if (shakuCountdown) shakuCountdown->StartCountDown();
}

void ShakuControls::UpdateIcon(int move) {
  const engine::Ref<engine::Sprite>* sprites[] = {&iconSprite1, &iconSprite2, &iconSprite3};
  // Moves are numbered from 1 and the array from 0; a number outside 1..3 leaves the icon as it
  // is.
  if (move < 1 || move > 3 || !icon) return;
  icon->sprite = *sprites[move - 1];
}

void ShakuControls::SetFace(const engine::Color& color) {
  if (image) image->color = color;
}

void ShakuControls::OnPointerDown(engine::PointerEventData&) {
  if (animator) animator->SetTrigger(PRESS_TRIGGER);
  // A restore still pending from the last release would turn the face back to the default colour
  // in the middle of this press.
  StopRoutine(restore_);
  OnTapped.Raise([self = engine::Ref<ShakuControls>(this)](bool) {
    // The face flashes on every press, hit or miss; the judge's verdict shows elsewhere.
    if (self) self->SetFace(self->pressColor);
  });
}

void ShakuControls::OnPointerUp(engine::PointerEventData&) {
  // Releases 1 to 3 skip the tip lookup; from the fourth on, each release checks for it. The count
  // goes back to 0 when a tip is hidden or Init runs.
  ++tapCount;
  if (tapCount >= kReleasesToHideTutorial && TutorialTipShowing(world())) {
    ToastUtils::HideToast(world());
    tapCount = 0;
  }
  // Every release restores the face, however many came before: a face left in the press
  // colour would read as a button held down.
  StopRoutine(restore_);
  restore_ = StartRoutine(RoutineRestoreColor());
}

engine::Routine ShakuControls::RoutineRestoreColor() {
  co_await engine::WaitForSeconds(restoreDelay);
  SetFace(defaultColor);
}

// UpdateIcon is overloaded, so the cast selects the version without arguments, which starts the
// countdown; the bare name would be ambiguous.
void ShakuControls::Describe(engine::TypeBuilder<ShakuControls>& t) {
  t.base<ScaleTransitionBase>()
      .field("shakuChallenge", &ShakuControls::shakuChallenge)
      .field("shakuCountdown", &ShakuControls::shakuCountdown)
      .field("animator", &ShakuControls::animator)
      .field("musicTimingSource", &ShakuControls::musicTimingSource)
      .field("defaultColor", &ShakuControls::defaultColor)
      .field("pressColor", &ShakuControls::pressColor)
      .field("image", &ShakuControls::image)
      .field("icon", &ShakuControls::icon)
      .field("mask", &ShakuControls::mask)
      .field("maskMaxSize", &ShakuControls::maskMaxSize)
      .field("animatorSpeed", &ShakuControls::animatorSpeed)
      .field("iconSprite1", &ShakuControls::iconSprite1)
      .field("iconSprite2", &ShakuControls::iconSprite2)
      .field("iconSprite3", &ShakuControls::iconSprite3)
      .method("Pulse", &ShakuControls::Pulse)
      .method("UpdateIcon", static_cast<void (ShakuControls::*)()>(&ShakuControls::UpdateIcon));
}

}  // namespace lumora

/*
 * Keeps a card's lock animation and progress fill in line with shared data. A change of moveData
 * fires the show or hide trigger, and a change of sensorProgressData starts a fill tween if the
 * card is locked and its progressState is current. ResetCard returns the card to locked and empty,
 * once in Awake and again whenever the challenge enters stateInit.
 */
#include "src/nigeria/shaku_move_container.h"

#include "engine/animation/animator.h"
#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "src/nigeria/shaku_challenge.h"

namespace lumora {

void ShakuMoveContainer::Awake() {
  if (stateMachine) {
    Listen(stateMachine->OnStateChange, [this](State*, State*) {
      if (shakuChallenge && shakuChallenge->IsState(shakuChallenge->stateInit)) ResetCard();
    });
  }
  if (moveData) Listen(moveData->OnValueChanged, [this] { OnMoveChanged(); });
  if (animatorSpeed) {
    Listen(animatorSpeed->OnValueChanged, [this] {
      if (animator) animator->speed = animatorSpeed->Value;
    });
  }
  if (sensorProgressData) Listen(sensorProgressData->OnValueChanged, [this] { UpdateProgress(); });
  // Runs after the listeners are attached, so a change it makes to moveData also reaches the
  // animator through OnMoveChanged.
  ResetCard();
}

void ShakuMoveContainer::StopFill() {
  // The tween is looked up by the image it fills, so no handle has to be kept.
  if (imageUnlocked) world().Global<engine::TweenEngine>().Kill(imageUnlocked.Get());
}

void ShakuMoveContainer::ResetCard() {
  if (animator && animatorSpeed) animator->speed = animatorSpeed->Value;
  if (moveData) moveData->SetValue(false);
  // Reset along with the fill, because UpdateProgress skips a value equal to this one: after a run
  // that ended at 0.5, a new 0.5 would otherwise be ignored and the card would stay empty.
  currentProgress = 0.0f;
  // A fill still running would carry on over the reset.
  StopFill();
  if (imageUnlocked) imageUnlocked->SetFillAmount(0.0f);
}

// Reads moveData without a null check, as its only caller is the listener that Awake attaches when
// moveData is set.
void ShakuMoveContainer::OnMoveChanged() {
  if (!animator) return;
  // A trigger the card could not take (a hide while already locked) must not fire later and
  // undo the next one.
  animator->ResetTrigger(moveData->Value ? HIDE_TRIGGER : SHOW_TRIGGER);
  animator->SetTrigger(moveData->Value ? SHOW_TRIGGER : HIDE_TRIGGER);
}

void ShakuMoveContainer::UpdateProgress() {
  if (!sensorProgressData) return;
  // An unlocked card stops following the shared progress; otherwise a later run starting again
  // from 0 would empty it.
  if (moveData && moveData->Value) return;
  if (!stateMachine || !progressState || !stateMachine->IsCurrentState(progressState.Get())) return;
  const float progress = sensorProgressData->Value;
  if (progress == currentProgress) return;
  // Holds the value being filled towards, not the fill on screen, so a repeated value does not
  // restart a tween in flight.
  currentProgress = progress;
  if (!imageUnlocked) return;
  // The previous fill is stopped first, so that two tweens do not write to the same image.
  StopFill();
  engine::DoFillAmount(*imageUnlocked, progress, tweenSpeed ? tweenSpeed->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void ShakuMoveContainer::Describe(engine::TypeBuilder<ShakuMoveContainer>& t) {
  t.field("shakuChallenge", &ShakuMoveContainer::shakuChallenge)
      .field("moveData", &ShakuMoveContainer::moveData)
      .field("viewLocked", &ShakuMoveContainer::viewLocked)
      .field("viewUnlocked", &ShakuMoveContainer::viewUnlocked)
      .field("imageUnlocked", &ShakuMoveContainer::imageUnlocked)
      .field("animator", &ShakuMoveContainer::animator)
      .field("animatorSpeed", &ShakuMoveContainer::animatorSpeed)
      .field("sensorProgressData", &ShakuMoveContainer::sensorProgressData)
      .field("stateMachine", &ShakuMoveContainer::stateMachine)
      .field("progressState", &ShakuMoveContainer::progressState)
      .field("tweenEase", &ShakuMoveContainer::tweenEase)
      .field("tweenSpeed", &ShakuMoveContainer::tweenSpeed)
      .method("UpdateProgress", &ShakuMoveContainer::UpdateProgress)
      .method("ResetCard", &ShakuMoveContainer::ResetCard);
}

}  // namespace lumora

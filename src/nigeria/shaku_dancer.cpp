/*
 * Translates challenge states into a selection number, and the selection into an animator trigger.
 * OnStateChange writes the number to selectedAnimationData, whose change event leads to
 * UpdateAnimation, so a selection written by other code takes the same path. Animator speed
 * doubles as the running flag: 0 means standing still, and stateStart sets it going. A sync event
 * in the music replays the default state from its beginning.
 */
#include "src/nigeria/shaku_dancer.h"

#include "engine/animation/animator.h"
#include "engine/audio/music_event.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_feedback.h"
#include "src/nigeria/shaku_track.h"

namespace lumora {

namespace {

// One row per move, held as member pointers so that the table can be constant and shared;
// UpdateAnimation applies them to its own dancer and challenge.
struct MoveAnimation {
  const char* trigger;
  engine::Ref<engine::SceneObject> ShakuDancer::*point;
  // The state in which this move is earned: the only one in which the marker shows.
  engine::Ref<State> ShakuChallenge::*earnedIn;
};

// Selections 1..3.
constexpr MoveAnimation kMoves[] = {
    {"ArmsOut", &ShakuDancer::feedbackLegTransform, &ShakuChallenge::stateStart},
    {"ArmsOverHead", &ShakuDancer::feedbackArmsOverHeadTransform, &ShakuChallenge::stateUnlock1},
    {"ShakaShaking", &ShakuDancer::feedbackShakaShakingTransform, &ShakuChallenge::stateUnlock2},
};

}  // namespace

void ShakuDancer::Awake() {
  if (animator) animator->speed = 0.0f;
  // Reset runs before the listener below is attached, so it cannot set off UpdateAnimation through
  // it.
  if (selectedAnimationData) selectedAnimationData->Reset();
  if (shakuChallenge && shakuChallenge->stateMachine) {
    Listen(shakuChallenge->stateMachine->OnStateChange,
           [this](State*, State*) { OnStateChange(); });
  }
  if (selectedAnimationData)
    Listen(selectedAnimationData->OnValueChanged, [this] { UpdateAnimation(); });
  if (animatorSpeed) Listen(animatorSpeed->OnValueChanged, [this] { OnAnimatorSpeedChanged(); });
}

void ShakuDancer::Start() {
  if (!musicTimingSource) return;
  Listen(musicTimingSource->OnMusicEvent(SHAKU_TRACK_EVENT_ID),
         [this](const engine::MusicEvent& e) {
           if (e.HasTextPayload() && e.GetTextValue() == SHAKU_SYNC_TEXT && animator) {
             // Only the position in the dance is reset here. The speed is left alone, so a dancer
             // that is standing still does not start moving on a sync.
             animator->Play(SHAKU_DANCER_DEFAULT_STATE, 0, 0.0f);
           }
         });
}

void ShakuDancer::OnDestroy() {
  if (selectedAnimationData) selectedAnimationData->Reset();
}

void ShakuDancer::Select(int selection) {
  if (selectedAnimationData) selectedAnimationData->SetValue(selection);
}

void ShakuDancer::Restart(float speed) {
  if (!animator) return;
  animator->Play(SHAKU_DANCER_DEFAULT_STATE, 0, 0.0f);
  animator->speed = speed;
}

void ShakuDancer::OnStateChange() {
  if (!shakuChallenge) return;
  ShakuChallenge& c = *shakuChallenge;
  if (c.IsState(c.stateStart) || c.IsState(c.stateInit)) {
    UpdateAnimation();
    Select(0);
    // Both states rewind the dance, but only stateStart lets it run; stateInit holds it at speed
    // 0.
    Restart(c.IsState(c.stateStart) ? Speed() : 0.0f);
  } else if (c.IsState(c.stateComplete)) {
    Select(0);
    Restart(0.0f);
  } else if (c.IsState(c.stateUnlock1)) {
    // Shows the move just unlocked, without the marker: move 1 is earned in stateStart, and the
    // challenge is already in stateUnlock1.
    Select(1);
  } else if (c.IsState(c.stateUnlock2)) {
    Select(2);
  } else if (c.IsState(c.stateUnlock3)) {
    Select(3);
  }
}

void ShakuDancer::UpdateAnimation() {
  const int selection = selectedAnimationData ? selectedAnimationData->Value : 0;
  // Selection 0, a missing data asset and a number outside the table all end in idle, which also
  // keeps the index below within 0..2.
  if (selection < 1 || selection > 3) {
    if (animator) animator->SetTrigger(IDLE_TRIGGER);
    return;
  }
  const MoveAnimation& move = kMoves[selection - 1];
  if (animator) animator->SetTrigger(move.trigger);
  const engine::Ref<engine::SceneObject>& point = this->*move.point;
  // The marker needs the challenge to be in the state that earns this move. Selection 2 shows it
  // at the arms-over-head point during stateUnlock1, while the same selection in stateUnlock2 only
  // plays the dance.
  if (shakuChallenge && shakuChallenge->IsState((*shakuChallenge).*move.earnedIn) && point &&
      feedbackCircle) {
    feedbackCircle->Show(point->transform());
  }
}

void ShakuDancer::OnAnimatorSpeedChanged() {
  // A dancer standing still stays still until the game starts it.
  if (animator && animator->speed > 0.0f) animator->speed = Speed();
}

void ShakuDancer::Describe(engine::TypeBuilder<ShakuDancer>& t) {
  t.field("shakuChallenge", &ShakuDancer::shakuChallenge)
      .field("selectedAnimationData", &ShakuDancer::selectedAnimationData)
      .field("animator", &ShakuDancer::animator)
      .field("animatorSpeed", &ShakuDancer::animatorSpeed)
      .field("musicTimingSource", &ShakuDancer::musicTimingSource)
      .field("feedbackLegTransform", &ShakuDancer::feedbackLegTransform)
      .field("feedbackArmsOverHeadTransform", &ShakuDancer::feedbackArmsOverHeadTransform)
      .field("feedbackShakaShakingTransform", &ShakuDancer::feedbackShakaShakingTransform)
      .field("feedbackCircle", &ShakuDancer::feedbackCircle)
      .method("UpdateAnimation", &ShakuDancer::UpdateAnimation);
}

}  // namespace lumora

/*
 * Runs a dancer that switches between idle and a randomly picked dance. isDancingData decides
 * whether it dances and currentAnimation which dance it is; AnimationTrigger combines the two, and
 * UpdateAnimation sends the result to the animator. State changes start or stop the animator
 * through its speed, and sync events in the music replay the default state and draw a new dance.
 */
#include "src/nigeria/shaku_dancer_reward.h"

#include "engine/audio/music_event.h"
#include "engine/content/type_builder.h"
#include "src/nigeria/shaku_reward.h"
#include "src/nigeria/shaku_track.h"

namespace lumora {

namespace {
// Indexed by currentAnimation; the array size is tied to kDanceCount, which also bounds the random
// draw.
constexpr const char* kDances[ShakuDancerReward::kDanceCount] = {"ArmsOut", "ArmsOverHead",
                                                                 "ShakaShaking", "ShakaToEar"};
}  // namespace

void ShakuDancerReward::Awake() {
  if (animator) animator->speed = 0.0f;
  if (isDancingData) {
    // Reset comes before Listen, so this first reset does not reach UpdateAnimation through the
    // new listener.
    isDancingData->Reset();
    Listen(isDancingData->OnValueChanged, [this] { UpdateAnimation(); });
  }
  if (shakuReward && shakuReward->stateMachine) {
    Listen(shakuReward->stateMachine->OnStateChange,
           [this](State* current, State*) { OnStateChange(current); });
  }
  if (animatorSpeed) {
    Listen(animatorSpeed->OnValueChanged, [this] {
      // Speed 0 marks a stopped dancer, so a new speed is applied only to one already running.
      if (animator && animator->speed > 0.0f) animator->speed = animatorSpeed->Value;
    });
  }
}

void ShakuDancerReward::Start() {
  if (!musicTiming) return;
  Listen(musicTiming->OnMusicEvent(SHAKU_TRACK_EVENT_ID),
         [this](const engine::MusicEvent& event) { OnMusicEvent(event); });
}

void ShakuDancerReward::OnDestroy() {
  if (isDancingData) isDancingData->Reset();
}

void ShakuDancerReward::OnStateChange(State* currentState) {
  if (!shakuReward || !currentState) return;
  // Compares the state handed over by the event with the reward's own states; a state other than
  // these three changes nothing.
  if (currentState == shakuReward->stateStart.Get()) {
    PickAnimation();
    UpdateAnimation();
    if (isDancingData) isDancingData->SetValue(false);
    ReplayDefaultState();
    if (animator) animator->speed = animatorSpeed ? animatorSpeed->Value : 1.0f;
  } else if (currentState == shakuReward->stateInit.Get()) {
    UpdateAnimation();
    StopAndReset();
  } else if (currentState == shakuReward->stateComplete.Get()) {
    StopAndReset();
  }
}

void ShakuDancerReward::StopAndReset() {
  if (isDancingData) isDancingData->SetValue(false);
  ReplayDefaultState();
  if (animator) animator->speed = 0.0f;
}

void ShakuDancerReward::OnMusicEvent(const engine::MusicEvent& event) {
  if (!event.HasTextPayload() || event.GetTextValue() != SHAKU_SYNC_TEXT) return;
  // The default state is replayed before the trigger is set, so the new dance is entered from the
  // beginning of that state. A pick is drawn even while idle; the trigger is then "Idle" and the
  // pick waits until dancing begins.
  ReplayDefaultState();
  PickAnimation();
  UpdateAnimation();
}

const char* ShakuDancerReward::AnimationTrigger() const {
  if (!IsDancing()) return "Idle";
  // currentAnimation is public and exposed as a field, so it may hold any number. One outside
  // 0..3, such as 7, falls back to the first dance instead of reading past the table.
  const int i = currentAnimation < 0 || currentAnimation >= kDanceCount ? 0 : currentAnimation;
  return kDances[i];
}

void ShakuDancerReward::UpdateAnimation() {
  if (animator) animator->SetTrigger(AnimationTrigger());
}

void ShakuDancerReward::PickAnimation() {
  // Both bounds are inclusive, giving 0..3 with equal chance, and the same dance can come up twice
  // running.
  currentAnimation = std::uniform_int_distribution<int>(0, kDanceCount - 1)(random_);
}

void ShakuDancerReward::ReplayDefaultState() {
  if (animator) animator->Play(SHAKU_DANCER_DEFAULT_STATE, 0, 0.0f);
}

void ShakuDancerReward::Describe(engine::TypeBuilder<ShakuDancerReward>& t) {
  t.field("shakuReward", &ShakuDancerReward::shakuReward)
      .field("isDancingData", &ShakuDancerReward::isDancingData)
      .field("animator", &ShakuDancerReward::animator)
      .field("animatorSpeed", &ShakuDancerReward::animatorSpeed)
      .field("musicTiming", &ShakuDancerReward::musicTiming)
      .field("currentAnimation", &ShakuDancerReward::currentAnimation);
}

}  // namespace lumora

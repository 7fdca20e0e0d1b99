/*
 * Runs one dance session: StartGame shows the panel at once and, after a delay, shows a tip and
 * enters the start state, while ResetGame and CompleteGame cancel that delay, change state and
 * hide the panel. Separately, changes of isDancingData fade the music between two volumes. Muting
 * blocks these fades through isMuted, and each volume change here first kills the running fade, so
 * that a tween and a direct write do not compete for the same volume.
 */
#include "src/nigeria/shaku_reward.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_tweens.h"
#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/tween_engine.h"
#include "src/nigeria/shaku_dancer_reward.h"
#include "src/nigeria/shaku_music_player.h"
#include "src/ui/toast_utils.h"

namespace lumora {

namespace {
constexpr float kRewardTipSeconds = 5.0f;
}  // namespace

void ShakuReward::Awake() {
  if (stateMachine) stateMachine->Reset();
  if (isDancingData) Listen(isDancingData->OnValueChanged, [this] { OnDancingChanged(); });
}

void ShakuReward::StartGame() {
  // A second StartGame within the delay replaces the first, so the tip and the state change happen
  // once.
  StopAllRoutines();
  StartRoutine(RoutineStart());
  SetPanelTrigger("Show");
}

engine::Routine ShakuReward::RoutineStart() {
  co_await engine::WaitForSeconds(startDelay ? startDelay->Value : 0.0f);
  ToastUtils::ShowLocalisedToast(world(), REWARD_TIP_COPY, ToastPosition::Middle, kRewardTipSeconds,
                                 0.0f);
  ChangeTo(stateStart.Get());
}

void ShakuReward::ResetGame() {
  // Without this, a start still waiting out its delay would enter stateStart after the reset.
  StopAllRoutines();
  ChangeTo(stateInit.Get());
  SetPanelTrigger("Hide");
}

void ShakuReward::CompleteGame() {
  StopAllRoutines();
  ChangeTo(stateComplete.Get());
  SetPanelTrigger("Hide");
}

void ShakuReward::MuteAudio() {
  isMuted = true;
  // A fade still running would raise the volume again after it is set to 0.
  StopVolumeTween();
  if (engine::AudioSource* music = Music()) music->volume = 0.0f;
}

void ShakuReward::UnmuteAudio() {
  isMuted = false;
  StopVolumeTween();
  if (engine::AudioSource* music = Music()) music->volume = volumeLow;
}

void ShakuReward::SetTargetCanvasCamera(engine::Camera* camera) {
  if (targetCanvas) targetCanvas->worldCamera = camera;
}

void ShakuReward::OnDancingChanged() {
  // While muted, a dancing change is dropped, not stored: UnmuteAudio comes back at volumeLow.
  if (isMuted) return;
  engine::AudioSource* music = Music();
  if (!music) return;
  StopVolumeTween();
  // With the default values, starting to dance fades the music to 1.0 and stopping fades it to
  // 0.7, each over 0.3 seconds.
  const float to = isDancingData->Value ? volumeHigh : volumeLow;
  engine::DoFade(*music, to, audioFadeSpeed).SetEase(engine::Ease::InOutQuad);
}

void ShakuReward::SetPanelTrigger(const char* trigger) {
  if (animator) animator->SetTrigger(trigger);
}

void ShakuReward::ChangeTo(State* state) {
  if (stateMachine && state) stateMachine->ChangeToState(state);
}

engine::AudioSource* ShakuReward::Music() const {
  return shakuMusicPlayer ? shakuMusicPlayer->audioSource.Get() : nullptr;
}

void ShakuReward::StopVolumeTween() {
  // The fade is found by its target, the music source, so no handle to the tween has to be kept.
  if (engine::AudioSource* music = Music()) world().Global<engine::TweenEngine>().Kill(music);
}

void ShakuReward::Describe(engine::TypeBuilder<ShakuReward>& t) {
  t.field("stateMachine", &ShakuReward::stateMachine)
      .field("stateInit", &ShakuReward::stateInit)
      .field("stateStart", &ShakuReward::stateStart)
      .field("stateComplete", &ShakuReward::stateComplete)
      .field("dancerLeft", &ShakuReward::dancerLeft)
      .field("dancerRight", &ShakuReward::dancerRight)
      .field("animator", &ShakuReward::animator)
      .field("isDancingData", &ShakuReward::isDancingData)
      .field("shakuMusicPlayer", &ShakuReward::shakuMusicPlayer)
      .field("targetCanvas", &ShakuReward::targetCanvas)
      .field("volumeLow", &ShakuReward::volumeLow)
      .field("volumeHigh", &ShakuReward::volumeHigh)
      .field("audioFadeSpeed", &ShakuReward::audioFadeSpeed)
      .field("startDelay", &ShakuReward::startDelay)
      .field("REWARD_TIP_COPY", &ShakuReward::REWARD_TIP_COPY)
      .method("StartGame", &ShakuReward::StartGame)
      .method("ResetGame", &ShakuReward::ResetGame)
      .method("CompleteGame", &ShakuReward::CompleteGame)
      .method("MuteAudio", &ShakuReward::MuteAudio)
      .method("UnmuteAudio", &ShakuReward::UnmuteAudio);
}

}  // namespace lumora

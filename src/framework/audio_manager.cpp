/*
 * Plays effects and music through AudioSource children of this object. The play and stop calls run
 * Init first, so they work in whatever order the app starts. GetAudioSource takes a player out of
 * sourcePool and ReleaseAudioSource puts it back: for music when the fade-out completes, for
 * pooled effects when the routine that started them sees the player stop. Undelayed PlaySFX sounds
 * share the single sfxSource instead and never touch the pool.
 */
#include "src/framework/audio_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/audio_tweens.h"
#include "engine/audio/decibels.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_engine.h"
#include "src/framework/managers.h"

namespace lumora {

namespace {

// Missing data and data without a clip count the same: the play calls then do nothing.
bool HasClip(const engine::Ref<AudioData>& audioData) {
  return audioData && static_cast<bool>(audioData->Value);
}

}  // namespace

void AudioManager::Start() {
  // If the registry is not ready, set-up happens here, and a later ManagedAwake finds it done.
  if (!Managers::HasInitialised(world())) Init();
}

void AudioManager::Init() {
  if (initialised_) return;
  initialised_ = true;

  engine::AudioSource& sfx = CreatePlayer(SFX_AUDIO_SOURCE_NAME);
  sfx.output = sfxGroup;
  sfxSource = &sfx;

  lastPlayTimes.clear();
  sourcePool.clear();
  // A size of 3 makes players numbered (0) to (2); zero or less leaves the pool empty, and
  // GetAudioSource then creates players on demand.
  for (int i = 0; i < audioSourceCacheSize; ++i) {
    sourcePool.emplace_back(
        &CreatePlayer(std::string(AUDIO_SOURCE_NAME) + " (" + std::to_string(i) + ")"));
  }
  // The players are children of this object, so they survive a scene change with it and music is
  // not cut off.
  world().DontDestroyOnLoad(sceneObject());
}

engine::AudioSource& AudioManager::CreatePlayer(const std::string& name) {
  engine::SceneObject& child = world().CreateObject(name, &sceneObject());
  auto& source = child.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  return source;
}

engine::AudioSource& AudioManager::GetAudioSource(
    const engine::Ref<engine::AudioMixerGroup>& group) {
  Init();
  engine::AudioSource* source = nullptr;
  while (!source && !sourcePool.empty()) {
    // A pooled player destroyed from outside is simply dropped.
    source = sourcePool.front().Get();
    sourcePool.pop_front();
  }
  // This extra player joins the pool when released, so the pool grows to the largest number in use
  // at once.
  if (!source) source = &CreatePlayer(AUDIO_SOURCE_NAME);
  source->output = group;
  // The previous user may have left the volume at 0 after a fade, or a loop flag and play
  // position, so all of it is reset.
  source->volume = 1.0f;
  source->pitch = 1.0f;
  source->SetTime(0.0);
  source->playOnAwake = false;
  source->loop = false;
  return *source;
}

// Call it once per borrowed player: a second call would queue the same player twice and hand it to
// two sounds.
void AudioManager::ReleaseAudioSource(engine::AudioSource& source) {
  source.Stop();
  source.clip = nullptr;
  sourcePool.emplace_back(&source);
}

// ---- music

void AudioManager::PlayMusic(const engine::Ref<AudioData>& audioData) {
  Init();
  if (!HasClip(audioData)) return;
  // The old track fades out on its own player while the new one fades in on another, so the two
  // overlap.
  if (activeMusicSource && activeMusicSource->isPlaying()) StopMusic();

  engine::AudioSource& source = GetAudioSource(musicGroup);
  source.clip = audioData->Value;
  source.loop = true;
  // Positions are kept by clip name: a track stopped at 42.5 seconds resumes there, and clips with
  // the same name share one position.
  if (auto it = lastPlayTimes.find(audioData->Value->name()); it != lastPlayTimes.end()) {
    source.SetTime(it->second);
  }
  source.pitch = 1.0f;
  // Playback starts at once but silent, and only the fade waits for Delay. With a delay of 2, the
  // clip is already two seconds further on when it begins to be heard.
  source.volume = 0.0f;
  source.Play();
  Fade(source, audioData->Volume, audioData->Delay, {});
  activeMusicSource = &source;
}

void AudioManager::StopMusic() {
  Init();
  if (engine::AudioSource* music = activeMusicSource.Get(); music && music->clip) {
    // The position is saved before the fade, so the part heard while fading out is played again on
    // resuming.
    lastPlayTimes[music->clip->name()] = music->time();
    engine::Ref<engine::AudioSource> fading = music;
    Fade(*music, 0.0f, 0.0f, [this, fading] {
      if (fading) ReleaseAudioSource(*fading.Get());
    });
  }
  // Forgotten at once, so new music can start while this one fades out.
  activeMusicSource = nullptr;
}

void AudioManager::SetMusicPitch(float pitch) {
  if (activeMusicSource && activeMusicSource->isPlaying()) activeMusicSource->pitch = pitch;
}

float AudioManager::GetMusicPitch() const {
  return activeMusicSource && activeMusicSource->isPlaying() ? activeMusicSource->pitch : 0.0f;
}

void AudioManager::SetMusicVolume(float volume) {
  if (activeMusicSource && activeMusicSource->isPlaying()) activeMusicSource->volume = volume;
}

float AudioManager::GetMusicVolume() const {
  return activeMusicSource && activeMusicSource->isPlaying() ? activeMusicSource->volume : 0.0f;
}

// ---- effects

void AudioManager::PlaySFX(const engine::Ref<AudioData>& audioData) {
  Init();
  if (!HasClip(audioData)) return;
  if (audioData->Delay > 0.0f) {
    StartRoutine(RoutineDelayedSFX(audioData));
    return;
  }
  // The volume is passed with the shot, so overlapping sounds on this shared player each keep
  // their own.
  if (sfxSource) sfxSource->PlayOneShot(audioData->Value, audioData->Volume);
}

// Takes the reference by value because the routine outlives the caller's argument. The clip is
// tested again after the wait, as the data may have changed or gone by then.
engine::Routine AudioManager::RoutineDelayedSFX(engine::Ref<AudioData> audioData) {
  co_await engine::WaitForSeconds(audioData->Delay);
  if (HasClip(audioData) && sfxSource) sfxSource->PlayOneShot(audioData->Value, audioData->Volume);
}

void AudioManager::PlaySFXAndRelease(const engine::Ref<AudioData>& audioData) {
  Init();
  if (!HasClip(audioData)) return;
  // Uses a player of its own, so unlike a shot on sfxSource this sound can be faded by
  // StopLoopingSFX.
  StartRoutine(RoutinePlayPooled(audioData, false, {}));
}

void AudioManager::PlayLoopingSFX(const engine::Ref<AudioData>& audioData,
                                  std::function<void(engine::AudioSource&)> callback) {
  Init();
  if (!HasClip(audioData)) return;
  StartRoutine(RoutinePlayPooled(audioData, true, std::move(callback)));
}

engine::Routine AudioManager::RoutinePlayPooled(
    engine::Ref<AudioData> audioData, bool loop,
    std::function<void(engine::AudioSource&)> callback) {
  if (audioData->Delay > 0.0f) co_await engine::WaitForSeconds(audioData->Delay);
  if (!HasClip(audioData)) co_return;

  // Borrowed only after the delay, so a waiting sound does not hold a player.
  engine::Ref<engine::AudioSource> source = &GetAudioSource(sfxGroup);
  source->clip = audioData->Value;
  source->volume = audioData->Volume;
  source->pitch = 1.0f;
  source->loop = loop;
  source->Play();
  // The callback runs after Play, so the caller receives a player already set up and started.
  if (callback) callback(*source);
  while (source && source->isPlaying()) co_await engine::NextFrame();
  // Reached when a plain sound ends or a looping one is stopped; a player destroyed meanwhile is
  // not returned.
  if (source) ReleaseAudioSource(*source.Get());
}

void AudioManager::StopLoopingSFX(const engine::Ref<AudioData>& audioData) {
  Init();
  if (!HasClip(audioData)) return;
  const engine::AudioClip* clip = audioData->Value.Get();
  // Searches the children because players in use are not in sourcePool. The match is by clip, so
  // each playing child with this clip fades out, looping or not.
  for (engine::AudioSource* source : sceneObject().GetComponentsInChildren<engine::AudioSource>()) {
    if (source->clip.Get() != clip || !source->isPlaying()) continue;
    engine::Ref<engine::AudioSource> fading = source;
    // The routine that owns the player returns it to the pool once it has stopped.
    Fade(*source, 0.0f, 0.0f, [fading] {
      if (fading) fading->Stop();
    });
  }
}

// ---- levels

float AudioManager::ReadLevel(const char* parameter) const {
  float decibels = 0.0f;
  // -1 lies outside the 0..1 range, so callers can tell a missing level from silence; 0 decibels
  // reads as 1.
  if (!audioMixer || !audioMixer->GetFloat(parameter, decibels)) return -1.0f;
  return engine::DecibelsToLinear(decibels);
}

void AudioManager::WriteLevel(const char* parameter, float volume) {
  if (audioMixer) audioMixer->SetFloat(parameter, engine::LinearToDecibels(volume));
}

// ---- fades

float AudioManager::FadeDuration() const { return fadeSpeed ? fadeSpeed->Value : 0.0f; }

void AudioManager::KillFade(engine::AudioSource& source) {
  world().Global<engine::TweenEngine>().Kill(&source);
}

void AudioManager::Fade(engine::AudioSource& source, float to, float delay,
                        std::function<void()> onComplete) {
  // Removes the earlier fade first, so two fades never pull one volume in different directions, as
  // when a sound is stopped while still fading in.
  KillFade(source);
  // Without fadeSpeed the duration is 0.
  engine::TweenHandle fade = engine::DoFade(source, to, FadeDuration());
  fade.SetEase(engine::Ease::InOutQuad).SetDelay(delay);
  if (onComplete) fade.OnComplete(std::move(onComplete));
}

}  // namespace lumora

#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/audio_data.h"
#include "src/framework/data_assets.h"
#include "src/framework/trevik_manager.h"

namespace lumora {

// Plays the app's interface sounds and music. Effects go to `sfxGroup`, music to `musicGroup`;
// players come from a pool of child sources so sounds overlap without creating players each
// time; music fades in and out and resumes where each clip was last stopped.
class AudioManager : public TrevikManager {
 public:
  static constexpr const char* AUDIO_SOURCE_NAME = "AudioSource";
  static constexpr const char* SFX_AUDIO_SOURCE_NAME = "AudioSource SFX";
  static constexpr const char* MASTER_VOLUME_NAME = "Master";
  static constexpr const char* SFX_VOLUME_NAME = "SFXVolume";
  static constexpr const char* MUSIC_VOLUME_NAME = "MusicVolume";

  engine::Ref<engine::AudioMixer> audioMixer;
  engine::Ref<engine::AudioMixerGroup> sfxGroup;
  engine::Ref<engine::AudioMixerGroup> musicGroup;
  engine::Ref<FloatData> fadeSpeed;  // seconds
  int audioSourceCacheSize = 3;

  engine::Ref<engine::AudioSource> activeMusicSource;
  engine::Ref<engine::AudioSource> sfxSource;
  std::deque<engine::Ref<engine::AudioSource>> sourcePool;
  std::map<std::string, double> lastPlayTimes;  // clip name -> seconds

  void ManagedAwake() override { Init(); }
  // Fades run on the tween engine and pooled players on routines, so the registry's step has
  // nothing to do.
  void ManagedUpdate() override {}
  void Start() override;

  // Creates the effects player and the pool; runs once, on the first of set-up, start
  // without a registry, or first use.
  void Init();

  void PlayMusic(const engine::Ref<AudioData>& audioData);
  void StopMusic();
  void PlaySFX(const engine::Ref<AudioData>& audioData);
  void PlaySFXAndRelease(const engine::Ref<AudioData>& audioData);
  void PlayLoopingSFX(const engine::Ref<AudioData>& audioData,
                      std::function<void(engine::AudioSource&)> callback = {});
  void StopLoopingSFX(const engine::Ref<AudioData>& audioData);

  // Act on the current music while it plays; the getters give 0 when none plays.
  void SetMusicPitch(float pitch);
  float GetMusicPitch() const;
  void SetMusicVolume(float volume);
  float GetMusicVolume() const;

  // The mixer's exposed levels, linear 0..1. Without a mixer (or without the parameter) they
  // read -1 and cannot be set.
  float MasterVolume() const { return ReadLevel(MASTER_VOLUME_NAME); }
  void MasterVolume(float volume) { WriteLevel(MASTER_VOLUME_NAME, volume); }
  float SFXVolume() const { return ReadLevel(SFX_VOLUME_NAME); }
  void SFXVolume(float volume) { WriteLevel(SFX_VOLUME_NAME, volume); }
  float MusicVolume() const { return ReadLevel(MUSIC_VOLUME_NAME); }
  void MusicVolume(float volume) { WriteLevel(MUSIC_VOLUME_NAME, volume); }

  engine::AudioMixer* AudioMixer() const { return audioMixer.Get(); }
  engine::AudioMixerGroup* SFXGroup() const { return sfxGroup.Get(); }
  engine::AudioMixerGroup* MusicGroup() const { return musicGroup.Get(); }

  // An idle player routed to `group` and reset (volume 1, pitch 1, time 0, no loop, no play
  // on enable); a new one when the pool is empty.
  static void Describe(engine::TypeBuilder<AudioManager>& t);

  engine::AudioSource& GetAudioSource(const engine::Ref<engine::AudioMixerGroup>& group);
  // Stops the player, clears its clip and puts it back in the pool.
  void ReleaseAudioSource(engine::AudioSource& source);

 private:
  engine::AudioSource& CreatePlayer(const std::string& name);
  float ReadLevel(const char* parameter) const;
  void WriteLevel(const char* parameter, float volume);
  float FadeDuration() const;
  // Fades `source`'s volume to `to` over the fade duration (in-out quadratic) after `delay`,
  // replacing any fade it had; `onComplete` runs when the fade reaches its end.
  void Fade(engine::AudioSource& source, float to, float delay, std::function<void()> onComplete);
  void KillFade(engine::AudioSource& source);
  engine::Routine RoutineDelayedSFX(engine::Ref<AudioData> audioData);
  engine::Routine RoutinePlayPooled(engine::Ref<AudioData> audioData, bool loop,
                                    std::function<void(engine::AudioSource&)> callback);

  bool initialised_ = false;
};

}  // namespace lumora

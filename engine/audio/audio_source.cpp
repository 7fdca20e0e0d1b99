#include "engine/audio/audio_source.h"

#include "engine/content/type_builder.h"

#include <utility>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace lumora::engine {

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log().Warning("Can not play a disabled audio source");
    return;
  }
  AudioVoice::Play();
}

void AudioSource::PlayOneShot(Ref<AudioClip> sound, float volumeScale) {
  if (!isActiveAndEnabled()) {
    log().Warning("Can not play a disabled audio source");
    return;
  }
  AudioVoice::PlayOneShot(std::move(sound), volumeScale);
}

void AudioSource::OnEnable() {
  world().Global<AudioSystem>().Register(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  world().Global<AudioSystem>().Unregister(*this);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop)
      .method("Pause", &AudioSource::Pause)
      .method("UnPause", &AudioSource::UnPause);
}

}  // namespace lumora::engine

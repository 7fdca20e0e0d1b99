/*
 * Ties a voice to its component's life: enabling registers it for stepping and may start it,
 * disabling silences it and takes it out.
 */
#include "engine/audio/audio_source.h"

#include "engine/content/type_builder.h"

#include <utility>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace lumora::engine {

void AudioSource::RefuseDisabled() {
  log().Warning("AudioSource on '" + sceneObject().name() + "' is disabled and cannot play");
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    RefuseDisabled();
    return;
  }
  // The qualified name is needed, since a plain Play() would call this method again.
  AudioVoice::Play();
}

void AudioSource::PlayOneShot(Ref<AudioClip> sound, float volumeScale) {
  if (!isActiveAndEnabled()) {
    RefuseDisabled();
    return;
  }
  AudioVoice::PlayOneShot(std::move(sound), volumeScale);
}

void AudioSource::OnEnable() {
  world().Global<AudioSystem>().Register(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Also drops one-shots and the pause, so enabling again starts fresh.
  Stop();
  world().Global<AudioSystem>().Unregister(*this);
}

}  // namespace lumora::engine

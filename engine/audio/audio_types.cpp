#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_timing_source.h"
#include "engine/content/type_builder.h"

namespace lumora::engine {

void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) {
  t.field("parent", &AudioMixerGroup::parent).field("volume", &AudioMixerGroup::volume);
}

void ExposedParameter::Describe(TypeBuilder<ExposedParameter>& t) {
  t.field("name", &ExposedParameter::name).field("group", &ExposedParameter::group);
}

void AudioMixer::Describe(TypeBuilder<AudioMixer>& t) {
  t.field("master", &AudioMixer::master).field("exposedParameters", &AudioMixer::exposedParameters);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("output", &AudioSource::output)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .method("Play", static_cast<void (AudioSource::*)()>(&AudioSource::Play))
      .method("Stop", &AudioSource::Stop)
      .method("Pause", &AudioSource::Pause)
      .method("UnPause", &AudioSource::UnPause);
}

void MusicTimingSource::Describe(TypeBuilder<MusicTimingSource>& t) {
  t.field("audioSource", &MusicTimingSource::audioSource)
      .field("timing", &MusicTimingSource::timing);
}

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Register<AudioMixerGroup>("AudioMixerGroup");
  registry.Record<ExposedParameter>("ExposedParameter");
  registry.Register<AudioMixer>("AudioMixer");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<MusicTimingSource>("MusicTimingSource");
}

}  // namespace lumora::engine

/*
 * Binds the names used in content to members of the audio types, then registers those types. Each
 * Describe lists the fields of one type, and RegisterAudioTypes enters the types in the registry.
 * The quoted names are separate from the C++ names, so renaming a member leaves its key alone,
 * while changing a key affects content that uses it.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_timing.h"
#include "engine/audio/music_timing_source.h"
#include "engine/audio/tempo_map.h"
#include "engine/content/type_builder.h"

namespace lumora::engine {

// Binds the raw `volume` field, not SetVolumeDecibels, so a level from content arrives unclamped
// and is limited when volumeDecibels reads it.
void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) {
  t.field("parent", &AudioMixerGroup::parent).field("volume", &AudioMixerGroup::volume);
}

void ExposedParameter::Describe(TypeBuilder<ExposedParameter>& t) {
  t.field("name", &ExposedParameter::name).field("group", &ExposedParameter::group);
}

// The restore levels are left out because the mixer rebuilds them from the exposed groups in
// OnEnable.
void AudioMixer::Describe(TypeBuilder<AudioMixer>& t) {
  t.field("master", &AudioMixer::master).field("exposedParameters", &AudioMixer::exposedParameters);
}

// Most of these members are inherited from AudioVoice, which clamps volume and pitch whenever it
// uses them. `clip` and `playOnAwake` are read in OnEnable, so they start the sound only if set
// before it runs. Playhead position and pause are not described, being runtime state.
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

void TempoSection::Describe(TypeBuilder<TempoSection>& t) {
  t.field("startSample", &TempoSection::startSample)
      .field("samplesPerBeat", &TempoSection::samplesPerBeat)
      .field("beatsPerMeasure", &TempoSection::beatsPerMeasure);
}

// The keys "int", "float", "text" and "curve" drop the Value suffix of their members; the first
// two could not be member names, as they are C++ keywords.
void AuthoredMusicEvent::Describe(TypeBuilder<AuthoredMusicEvent>& t) {
  t.field("startSample", &AuthoredMusicEvent::startSample)
      .field("endSample", &AuthoredMusicEvent::endSample)
      .field("payload", &AuthoredMusicEvent::payload)
      .field("int", &AuthoredMusicEvent::intValue)
      .field("float", &AuthoredMusicEvent::floatValue)
      .field("text", &AuthoredMusicEvent::textValue)
      .field("curve", &AuthoredMusicEvent::curveValue);
}

void AuthoredMusicTrack::Describe(TypeBuilder<AuthoredMusicTrack>& t) {
  t.field("eventId", &AuthoredMusicTrack::eventId).field("events", &AuthoredMusicTrack::events);
}

// Two keys differ from their members here: "tempo" fills `tempoSections` and "tracks" fills
// `authoredTracks`.
void MusicTiming::Describe(TypeBuilder<MusicTiming>& t) {
  t.field("clip", &MusicTiming::clip)
      .field("tempo", &MusicTiming::tempoSections)
      .field("tracks", &MusicTiming::authoredTracks);
}

// Entries run from the inside out: AudioMixerGroup comes before ExposedParameter, which refers to
// it, and that before AudioMixer, which holds a list of them. A new type needs an entry here as
// well as its Describe.
void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Enum<MusicPayloadKind>("MusicPayloadKind", {{"None", MusicPayloadKind::None},
                                                       {"Int", MusicPayloadKind::Int},
                                                       {"Float", MusicPayloadKind::Float},
                                                       {"Text", MusicPayloadKind::Text},
                                                       {"Curve", MusicPayloadKind::Curve}});
  registry.Record<TempoSection>("TempoSection");
  registry.Record<AuthoredMusicEvent>("AuthoredMusicEvent");
  registry.Record<AuthoredMusicTrack>("AuthoredMusicTrack");
  registry.Register<MusicTiming>("MusicTiming");
  registry.Register<AudioMixerGroup>("AudioMixerGroup");
  registry.Record<ExposedParameter>("ExposedParameter");
  registry.Register<AudioMixer>("AudioMixer");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<MusicTimingSource>("MusicTimingSource");
}

}  // namespace lumora::engine

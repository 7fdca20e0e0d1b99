#include "engine/audio/music_timing_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace lumora::engine {

Event<const MusicEvent&>& MusicTimingSource::OnMusicEvent(const std::string& eventId) {
  return events_.try_emplace(eventId).first->second;
}

std::int64_t MusicTimingSource::GetMusicSampleTime() const {
  return audioSource ? audioSource->timeSamples() : 0;
}

double MusicTimingSource::GetMusicBeatTime(int subdivisions) const {
  return timing ? timing->tempo.BeatTime(GetMusicSampleTime(), subdivisions) : 0.0;
}

void MusicTimingSource::Awake() {
  AudioSystem& audio = world().Global<AudioSystem>();
  Listen(audio.OnBeforeStep, [this] { BeforeStep(); });
  Listen(audio.OnAfterStep, [this] { AfterStep(); });
}

void MusicTimingSource::BeforeStep() {
  wasPlaying_ = isActiveAndEnabled() && audioSource && audioSource->isPlaying();
  before_ = GetMusicSampleTime();
}

void MusicTimingSource::AfterStep() {
  if (!wasPlaying_ || !isActiveAndEnabled() || !audioSource || !timing || !audioSource->clip) {
    return;
  }
  const std::int64_t after = GetMusicSampleTime();
  const std::int64_t length = audioSource->clip->samples();
  if (!audioSource->isPlaying()) {
    // Only reaching the end stops a source during the audio step.
    Raise(before_, length, true);
  } else if (after < before_) {
    // The loop point is both the end of one pass and the start of the next: moments on the
    // last sample boundary (a "loop ended" marker) belong to the pass that is ending.
    Raise(before_, length, true);
    Raise(0, after, false);
  } else {
    Raise(before_, after, false);
  }
}

void MusicTimingSource::Raise(std::int64_t from, std::int64_t to, bool throughEnd) {
  for (auto& [id, event] : events_) {
    if (!event.HasListeners()) continue;
    const MusicTrack* track = timing ? timing->FindTrack(id) : nullptr;
    if (!track) continue;
    for (const MusicEvent& e : track->events) {
      if (e.startSample > to || (e.startSample == to && !throughEnd)) break;
      const bool hit = e.IsOneOff() ? e.startSample >= from : e.endSample >= from;
      if (hit) event.Raise(e);
    }
  }
}

}  // namespace lumora::engine

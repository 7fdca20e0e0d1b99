/*
 * Turns the authored tempo sections and events of a piece of music into the form used during
 * playback. OnEnable drives it: it rebuilds the tempo, converts each event with ToEvent and passes
 * each finished track to SetTrack, which keeps one track per id.
 */
#include "engine/audio/music_timing.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"

namespace lumora::engine {

MusicEvent AuthoredMusicEvent::ToEvent() const {
  MusicEvent e{startSample, endSample, {}};
  switch (payload) {
    case MusicPayloadKind::None:
      break;
    case MusicPayloadKind::Int:
      e.payload = intValue;
      break;
    case MusicPayloadKind::Float:
      e.payload = floatValue;
      break;
    case MusicPayloadKind::Text:
      e.payload = textValue;
      break;
    case MusicPayloadKind::Curve:
      e.payload = curveValue;
      break;
  }
  return e;
}

void MusicTiming::OnEnable() {
  if (!tempoSections.empty()) {
    try {
      // The assignment is reached only when the constructor returns, so a throw leaves the old map
      // untouched.
      tempo = TempoMap(tempoSections);
    } catch (const std::invalid_argument& e) {
      log().Error("MusicTiming '" + name() + "': " + e.what());
    }
  }
  for (const AuthoredMusicTrack& authored : authoredTracks) {
    MusicTrack track{authored.eventId, {}};
    track.events.reserve(authored.events.size());
    for (const AuthoredMusicEvent& e : authored.events) track.events.push_back(e.ToEvent());
    // Authored tracks that share an id do not merge: the later one replaces the earlier.
    SetTrack(std::move(track));
  }
}

void MusicTiming::SetTrack(MusicTrack track) {
  // MusicTimingSource::Raise stops at the first event that starts too late, so it depends on this
  // order. The stable sort keeps events with equal starts as authored.
  std::stable_sort(
      track.events.begin(), track.events.end(),
      [](const MusicEvent& a, const MusicEvent& b) { return a.startSample < b.startSample; });
  for (MusicTrack& t : tracks_) {
    if (t.eventId == track.eventId) {
      t = std::move(track);
      return;
    }
  }
  tracks_.push_back(std::move(track));
}

// The pointer leads into tracks_, so use it before the next SetTrack, which may reallocate the
// vector.
const MusicTrack* MusicTiming::FindTrack(std::string_view eventId) const {
  for (const MusicTrack& t : tracks_) {
    if (t.eventId == eventId) return &t;
  }
  return nullptr;
}

}  // namespace lumora::engine

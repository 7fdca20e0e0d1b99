#include "engine/audio/music_timing.h"

#include <algorithm>
#include <utility>

namespace lumora::engine {

void MusicTiming::SetTrack(MusicTrack track) {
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

const MusicTrack* MusicTiming::FindTrack(std::string_view eventId) const {
  for (const MusicTrack& t : tracks_) {
    if (t.eventId == eventId) return &t;
  }
  return nullptr;
}

}  // namespace lumora::engine

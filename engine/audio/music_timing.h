#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/music_event.h"
#include "engine/audio/tempo_map.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"

namespace lumora::engine {

// The events of one id on a piece of music, in order of their start.
struct MusicTrack {
  std::string eventId;
  std::vector<MusicEvent> events;
};

// The authored beat map of one piece of music: its tempo and its event tracks.
class MusicTiming : public DataAsset {
 public:
  Ref<AudioClip> clip;
  TempoMap tempo{{TempoSection{0, 22050.0, 4}}};  // 120 BPM at 44.1 kHz until content says

  // Adds or replaces the track of `track.eventId`, keeping its events ordered by start.
  void SetTrack(MusicTrack track);
  const MusicTrack* FindTrack(std::string_view eventId) const;
  const std::vector<MusicTrack>& tracks() const { return tracks_; }

 private:
  std::vector<MusicTrack> tracks_;
};

}  // namespace lumora::engine

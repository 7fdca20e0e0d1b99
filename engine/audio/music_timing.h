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

template <class T>
class TypeBuilder;

// The events of one id on a piece of music, in order of their start.
struct MusicTrack {
  std::string eventId;
  std::vector<MusicEvent> events;
};

enum class MusicPayloadKind { None, Int, Float, Text, Curve };

// An event as content writes it: the payload kind says which value it carries.
struct AuthoredMusicEvent {
  std::int64_t startSample = 0;
  std::int64_t endSample = 0;
  MusicPayloadKind payload = MusicPayloadKind::None;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string textValue;
  AnimationCurve curveValue;

  MusicEvent ToEvent() const;
  static void Describe(TypeBuilder<AuthoredMusicEvent>& t);
};

struct AuthoredMusicTrack {
  std::string eventId;
  std::vector<AuthoredMusicEvent> events;

  static void Describe(TypeBuilder<AuthoredMusicTrack>& t);
};

// The beat map of one piece of music: its tempo and its event tracks.
class MusicTiming : public DataAsset {
 public:
  Ref<AudioClip> clip;
  TempoMap tempo{{TempoSection{0, 22050.0, 4}}};  // 120 BPM at 44.1 kHz until content says

  // As authored; loading turns them into `tempo` and the tracks. A malformed tempo map is
  // reported and the previous tempo kept.
  std::vector<TempoSection> tempoSections;
  std::vector<AuthoredMusicTrack> authoredTracks;
  void OnEnable() override;
  static void Describe(TypeBuilder<MusicTiming>& t);

  // Adds or replaces the track of `track.eventId`, keeping its events ordered by start.
  void SetTrack(MusicTrack track);
  const MusicTrack* FindTrack(std::string_view eventId) const;
  const std::vector<MusicTrack>& tracks() const { return tracks_; }

 private:
  std::vector<MusicTrack> tracks_;
};

}  // namespace lumora::engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/audio/music_timing.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Follows the playhead of `audioSource` through the beat map `timing` and raises the events
// the playhead passes, once per frame right after the audio has moved on (before Update).
// Moments fire when the playhead crosses them, spans on every frame the playhead is inside
// them; where the music loops, the end of the clip and then its start are both covered, so a
// moment at the clip's length fires once at the end of every pass and one at 0 at the start
// of the next. The playhead moves at the source's pitch, so the beats run faster with it.
// Seeking (setting the source's time) fires nothing.
class MusicTimingSource : public Component {
 public:
  Ref<AudioSource> audioSource;
  Ref<MusicTiming> timing;

  // The events of one id; subscribe with Component::Listen so the callback goes with its
  // component.
  Event<const MusicEvent&>& OnMusicEvent(const std::string& eventId);

  // The playhead in samples of the clip, and in beats of the tempo map.
  std::int64_t GetMusicSampleTime() const;
  double GetMusicBeatTime(int subdivisions = 1) const;

  void Awake() override;

  static void Describe(TypeBuilder<MusicTimingSource>& t);

 private:
  void BeforeStep();
  void AfterStep();
  // Raises the events of [from, to), or [from, to] when `throughEnd`.
  void Raise(std::int64_t from, std::int64_t to, bool throughEnd);

  std::map<std::string, Event<const MusicEvent&>, std::less<>> events_;
  bool wasPlaying_ = false;
  std::int64_t before_ = 0;
};

}  // namespace lumora::engine

#pragma once

#include <functional>

#include "engine/audio/music_timing_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
struct MusicEvent;
}  // namespace lumora::engine

namespace lumora {

class ShakuChallenge;

// Judges taps against the music's beat clock. Consecutive taps on consecutive beats make a
// run; a run of `beatsTarget` taps unlocks the next move. A miss, a tap between windows, or
// (when enabled) a pause of `autoRestoreTime` drops the run.
class ShakuBeatLogic : public engine::Component {
 public:
  engine::Event<> OnMoveUnlocked;
  engine::Event<> OnBeatPulsed;
  engine::Event<> OnBeatPulseFinished;

  engine::Ref<ShakuChallenge> shakuChallenge;
  engine::Ref<IntData> selectedAnimationData;
  engine::Ref<FloatData> sensorProgressData;
  engine::Ref<engine::MusicTimingSource> musicTimingSource;
  engine::Ref<FloatData> beatsTarget;
  engine::Ref<FloatData> biasThreshold;
  engine::Ref<FloatData> autoRestoreTime;
  bool autoRestoreEnaled = true;

  int beatsCount = 0;
  int beatsNext = 0;  // the beat the next tap must hit; 0: any beat
  bool justUnlocked = false;

  // Judges one tap at the music's current beat time and reports whether it counted.
  void OnTapped(const std::function<void(bool)>& callBack);
  // Drops the run (and its pending drop timer) and publishes progress 0.
  void Reset();
  void RestoreBeat();
  // Taps needed for a move: beatsTarget rounded, and never fewer than one.
  int Target() const;

  void Start() override;

  static void Describe(engine::TypeBuilder<ShakuBeatLogic>& t);

 private:
  void OnMusicEvent(const engine::MusicEvent& e);
  bool Judge();
  void DropRun();
  void PublishProgress();
  void ReselectAnimation();
  engine::Routine RoutineAutoRestore();
};

}  // namespace lumora

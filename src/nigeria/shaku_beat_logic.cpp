/*
 * Turns taps and music events into dance progress. OnTapped has Judge compare the tap with the
 * beat clock, then extends the run, unlocks a move or drops the run, and reports through the
 * callback, the selected animation and the progress value. Music events pass on the pulse and
 * clear the expected beat when the track ends. beatsCount and beatsNext together hold the run.
 */
#include "src/nigeria/shaku_beat_logic.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/music_event.h"
#include "engine/content/type_builder.h"
#include "engine/math/mathf.h"
#include "src/nigeria/shaku_challenge.h"
#include "src/nigeria/shaku_track.h"

namespace lumora {

void ShakuBeatLogic::Start() {
  if (!musicTimingSource) return;
  Listen(musicTimingSource->OnMusicEvent(SHAKU_TRACK_EVENT_ID),
         [this](const engine::MusicEvent& e) { OnMusicEvent(e); });
}

void ShakuBeatLogic::OnMusicEvent(const engine::MusicEvent& e) {
  if (!e.HasTextPayload()) return;
  const std::string& text = e.GetTextValue();
  if (text == "pulse") {
    OnBeatPulsed.Raise();
  } else if (text == "pulseOff") {
    OnBeatPulseFinished.Raise();
  } else if (text == "trackEnd") {
    // The beat numbers start again with the loop: a run in progress goes on at any beat.
    beatsNext = 0;
  }
}

int ShakuBeatLogic::Target() const {
  // A target that rounds to nothing would unlock a move on any tap at all.
  return std::max(1, beatsTarget ? engine::RoundToInt(beatsTarget->Value) : 1);
}

void ShakuBeatLogic::DropRun() {
  beatsCount = 0;
  beatsNext = 0;
}

void ShakuBeatLogic::PublishProgress() {
  if (!sensorProgressData) return;
  const float progress = static_cast<float>(beatsCount) / static_cast<float>(Target());
  sensorProgressData->SetValue(std::clamp(progress, 0.0f, 1.0f));
}

// Picks the animation number: the move being learned while a run is under way, otherwise 0, or 3
// once all moves are unlocked. With one move unlocked, a run gives 2 and no run gives 0. After an
// unlock the value stays until the next tap or RestoreBeat.
void ShakuBeatLogic::ReselectAnimation() {
  if (justUnlocked || !selectedAnimationData) return;
  const int move = shakuChallenge ? shakuChallenge->GetCurrentMove() : 0;
  if (beatsNext > 0) {
    selectedAnimationData->SetValue(std::clamp(move + 1, 1, 3));
  } else {
    selectedAnimationData->SetValue(move < 3 ? 0 : 3);
  }
}

// With a threshold of 0.15, a tap at 7.9 misses beat 7, whose window ends at 7.15, but hits beat
// 8, whose window opens at 7.85; the next tap must then land on beat 9. A second tap on beat 8
// drops the run.
bool ShakuBeatLogic::Judge() {
  const double t = musicTimingSource ? musicTimingSource->GetMusicBeatTime() : 0.0;
  const double b = biasThreshold ? biasThreshold->Value : 0.0;
  const double lo = std::floor(t);
  const double hi = std::ceil(t);
  int beat = 0;
  if (lo - b <= t && t <= lo + b) {
    beat = static_cast<int>(lo);
  } else if (hi - b <= t && t <= hi + b) {
    beat = static_cast<int>(hi);
  } else {
    DropRun();
    return false;
  }
  if (beatsNext != 0 && beat != beatsNext) {
    DropRun();
    return false;
  }
  beatsNext = beat + 1;
  ++beatsCount;
  return true;
}

void ShakuBeatLogic::OnTapped(const std::function<void(bool)>& callBack) {
  justUnlocked = false;
  // A tap cancels the pending drop; only a counted tap short of the target starts a new one.
  StopAllRoutines();
  const bool result = Judge();
  if (result) {
    if (beatsCount >= Target()) {
      justUnlocked = true;
      // Full progress goes out before the run is dropped; the publish at the end of the call then
      // sends 0.
      PublishProgress();
      DropRun();
      OnMoveUnlocked.Raise();
    } else {
      StartRoutine(RoutineAutoRestore());
    }
  }
  if (callBack) callBack(result);
  ReselectAnimation();
  PublishProgress();
}

engine::Routine ShakuBeatLogic::RoutineAutoRestore() {
  if (!autoRestoreEnaled) co_return;
  co_await engine::WaitForSeconds(autoRestoreTime ? autoRestoreTime->Value : 0.0f);
  RestoreBeat();
}

void ShakuBeatLogic::Reset() {
  StopAllRoutines();
  DropRun();
  PublishProgress();
}

void ShakuBeatLogic::RestoreBeat() {
  // Cleared first, because ReselectAnimation does nothing while it is set.
  justUnlocked = false;
  DropRun();
  PublishProgress();
  ReselectAnimation();
}

void ShakuBeatLogic::Describe(engine::TypeBuilder<ShakuBeatLogic>& t) {
  t.field("shakuChallenge", &ShakuBeatLogic::shakuChallenge)
      .field("selectedAnimationData", &ShakuBeatLogic::selectedAnimationData)
      .field("sensorProgressData", &ShakuBeatLogic::sensorProgressData)
      .field("musicTimingSource", &ShakuBeatLogic::musicTimingSource)
      .field("beatsTarget", &ShakuBeatLogic::beatsTarget)
      .field("biasThreshold", &ShakuBeatLogic::biasThreshold)
      .field("autoRestoreTime", &ShakuBeatLogic::autoRestoreTime)
      .field("autoRestoreEnaled", &ShakuBeatLogic::autoRestoreEnaled)
      .method("Reset", &ShakuBeatLogic::Reset)
      .method("RestoreBeat", &ShakuBeatLogic::RestoreBeat);
}

}  // namespace lumora

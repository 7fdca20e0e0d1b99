#include "apps/lumora/beat_wait.h"

#include <cmath>

namespace lumora::desktop {

bool BeatWait::Reached(double beatTime, double loopBeats) {
  if (!target_) {
    // The first beat n whose moment n + offset is still to come.
    target_ = std::floor(beatTime - offset_) + 1.0 + offset_;
    last_ = beatTime;
    return false;
  }
  if (beatTime < last_ && loopBeats > 0) *target_ -= loopBeats;  // the music started over
  last_ = beatTime;
  return beatTime >= *target_;
}

}  // namespace lumora::desktop

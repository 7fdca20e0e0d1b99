/*
 * Turns an absolute time into a loop number and a fraction, which Render shows. Capture and
 * onStart come before the first Render, and since callbacks may kill the tween, Goto tests killed_
 * again after them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

float Tween::FullDuration() const {
  return delay + duration * static_cast<float>(std::max(loops, 1));
}

void Tween::Goto(double time) {
  // Stored even during the delay, because the engine adds each frame's delta to elapsed().
  time_ = time;
  if (completed_ || killed_ || time < delay) return;
  if (!started_) {
    started_ = true;
    Capture();
    if (onStart) onStart();
    if (killed_) return;
  }
  const double played = time - delay;
  const int loopCount = std::max(loops, 1);
  int loop = 0;
  float fraction = 1.0f;
  bool done = false;
  if (duration <= 0.0f) {
    done = true;
  } else if (loops >= 0 && played >= static_cast<double>(duration) * loopCount) {
    loop = loopCount - 1;
    done = true;
  } else {
    // With duration 2 and played 5, loop is 2 and fraction (5 - 4) / 2 = 0.5.
    loop = static_cast<int>(std::floor(played / duration));
    fraction = static_cast<float>(
        std::clamp((played - static_cast<double>(duration) * loop) / duration, 0.0, 1.0));
  }
  if (loopType == LoopType::Yoyo && loop % 2 == 1) fraction = 1.0f - fraction;
  Render(loop, fraction);
  if (killed_) return;
  if (onUpdate) onUpdate();
  if (done && !killed_ && !completed_) {
    completed_ = true;
    if (onComplete) onComplete();
  }
}

void Tween::Complete() {
  if (completed_ || killed_) return;
  if (!started_) {
    started_ = true;
    Capture();
    if (onStart) onStart();
    if (killed_) return;
  }
  // An endless tween completes as if it had one loop. Two yoyo loops give last = 1, which ends at
  // the start pose.
  const int last = loops < 0 ? 0 : std::max(loops, 1) - 1;
  const bool backAtStart = loopType == LoopType::Yoyo && last % 2 == 1;
  Render(last, backAtStart ? 0.0f : 1.0f);
  completed_ = true;
  if (onComplete) onComplete();
}

void Tween::Kill() {
  if (killed_) return;
  killed_ = true;
  OnKilled();
  if (onKill) onKill();
}

void Tween::Rewind() {
  time_ = 0.0;
  // started_ stays set, so Capture and onStart do not run again.
  completed_ = false;
}

}  // namespace lumora::engine

#pragma once

#include <optional>

namespace lumora::desktop {

// The `wait-beat [OFFSET]` step's clock: fed the playing music's beat time once a frame, it
// says when the next whole beat plus OFFSET (a fraction of a beat, negative for just before
// it) has come. The music may loop: when its beat time falls back, the target moves back by
// the loop's length in beats.
class BeatWait {
 public:
  explicit BeatWait(double offset) : offset_(offset) {}

  // True once `beatTime` (beats since the start of the clip) has reached the target; the
  // first call fixes the target after the beat time it is given.
  bool Reached(double beatTime, double loopBeats);
  // The beat time waited for (after the first call).
  std::optional<double> target() const { return target_; }

 private:
  double offset_;
  std::optional<double> target_;
  double last_ = 0;
};

}  // namespace lumora::desktop

#pragma once

#include <functional>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace lumora::engine {

// A world driven on a fixed delta (1/60 s unless told otherwise): what tests and scripted
// sessions use, so that every run is deterministic and nothing sleeps.
class FrameRunner {
 public:
  explicit FrameRunner(double delta = 1.0 / 60.0)
      : clock_(std::make_shared<ManualClock>()), world_(clock_), delta_(delta) {}

  World& world() { return world_; }
  ManualClock& clock() { return *clock_; }
  double delta() const { return delta_; }
  void SetDelta(double delta) { delta_ = delta; }

  void RunFrame() {
    clock_->Advance(delta_);
    world_.Frame();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }
  // Runs frames until at least `seconds` of real (clock) time have passed.
  void RunFor(double seconds) {
    const double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end) RunFrame();
  }
  // Runs frames until the predicate holds (checked before each frame); false if it still did
  // not hold after `maxFrames` frames.
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (predicate()) return true;
      RunFrame();
    }
    return predicate();
  }

 private:
  std::shared_ptr<ManualClock> clock_;
  World world_;
  double delta_;
};

}  // namespace lumora::engine

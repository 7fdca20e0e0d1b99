#pragma once

#include <chrono>

namespace lumora::engine {

// Source of real (wall) time for the frame loop. Tests and scripted sessions use a
// ManualClock so every frame has a known delta.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double Now() = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

class ManualClock final : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0.0;
};

// The frame's view of time. Scaled values follow timeScale; unscaled and real-time ones do not.
struct Time {
  double time = 0.0;                  // scaled seconds since the world started
  double unscaledTime = 0.0;          // unscaled seconds since the world started
  double realtimeSinceStartup = 0.0;  // wall seconds since the world started, never clamped
  double fixedTime = 0.0;             // scaled time of the current or last fixed step
  float deltaTime = 0.0f;             // scaled delta of this frame (fixedDeltaTime in a fixed step)
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall counts as at most this much game time
  long long frameCount = 0;              // 1 during the first frame
  bool inFixedTimeStep = false;
};

}  // namespace lumora::engine

#pragma once

#include <chrono>

namespace lumora::engine {

// Calendar time: seconds since 1970-01-01 00:00 UTC, with the fraction. Code that shows or
// sends the date reads it from the world's WallClock service, so tests can pin it.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual double UnixSeconds() = 0;
};

class SystemWallClock final : public WallClock {
 public:
  double UnixSeconds() override {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(double unixSeconds = 0.0) : now_(unixSeconds) {}
  double UnixSeconds() override { return now_; }
  void Set(double unixSeconds) { now_ = unixSeconds; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

}  // namespace lumora::engine

#pragma once

#include "engine/core/log.h"
#include "engine/services/screen_sleep.h"

namespace lumora::engine {

// The setting where no screen can be kept awake (the desktop, tests): it is kept, counted,
// and each change is logged so a scripted session can see it.
class RecordedScreenSleep final : public ScreenSleep {
 public:
  explicit RecordedScreenSleep(Log& log) : log_(log) {}

  void SetNeverSleep(bool neverSleep) override;
  bool neverSleep() const override { return neverSleep_; }
  // How often the setting was set, changed or not.
  int setCount() const { return setCount_; }

 private:
  Log& log_;
  bool neverSleep_ = false;
  int setCount_ = 0;
};

}  // namespace lumora::engine

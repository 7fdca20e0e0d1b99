#pragma once

namespace lumora::engine {

// The device's screen-sleep setting: whether the screen may dim and lock while the module
// runs. A phone's "keep the screen on"; the desktop records it.
class ScreenSleep {
 public:
  virtual ~ScreenSleep() = default;
  virtual void SetNeverSleep(bool neverSleep) = 0;
  virtual bool neverSleep() const = 0;
};

}  // namespace lumora::engine

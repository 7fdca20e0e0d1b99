#pragma once

namespace lumora::engine {

// The process the module runs in, as far as the module may end it.
class Application {
 public:
  virtual ~Application() = default;
  // Ends the module: the run loop stops after the current frame.
  virtual void Quit() = 0;
};

}  // namespace lumora::engine

#pragma once

#include <memory>
#include <string>

#include "platform/window/sdl_window.h"
#include "platform/window/window_input.h"

namespace lumora::engine {
struct Screen;
class World;
}  // namespace lumora::engine
namespace lumora::platform {
class GlRenderer;
class SdlAudioOutput;
}  // namespace lumora::platform

namespace lumora::desktop {

class DesktopApp;

// The desktop simulator: a window showing the app's screen, the mouse and keys as the phone's
// touches and motion, sound on the default device, and the app state in the title. Opened
// before the app starts and kept until it has gone: the app's renderer draws into the
// window's context.
class Simulator {
 public:
  // Null with the reason when there is no display or the window cannot be opened.
  // The window takes the shape of `screen`, the size the app lays out on.
  static std::unique_ptr<Simulator> Open(const engine::Screen& screen, std::string* error);
  ~Simulator();

  const std::shared_ptr<platform::GlRenderer>& renderer() const { return renderer_; }
  // Sound on the default device; null (with the reason logged by the caller) without one.
  const std::shared_ptr<platform::SdlAudioOutput>& audio() const { return audio_; }
  const std::string& audioError() const { return audioError_; }

  // Before each frame: the window's events become input. False once the window is closed.
  bool BeforeFrame(DesktopApp& app);
  // After each frame: the title follows the app state; a shake ends.
  void AfterFrame(DesktopApp& app);

 private:
  Simulator() = default;

  std::unique_ptr<platform::SdlWindow> window_;
  std::shared_ptr<platform::GlRenderer> renderer_;
  std::shared_ptr<platform::SdlAudioOutput> audio_;
  std::string audioError_;
  std::unique_ptr<platform::WindowInput> input_;
  std::string title_;
};

}  // namespace lumora::desktop

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/gl_renderer.h"
#include "platform/window/screen_fit.h"
#include "platform/window/window_input.h"

namespace lumora::engine {
class Input;
}

namespace lumora::platform {

// A desktop window with an OpenGL ES 3.0 context, showing the UI's screen scaled to fit. The
// window must outlive the renderer drawing into it (its context holds the renderer's GPU
// objects). Everything runs on the thread that opened it.
class SdlWindow {
 public:
  // Null with the reason when there is no display or no OpenGL ES 3.0 context for a window.
  // The window is sized to fit the display with the screen's shape.
  static std::unique_ptr<SdlWindow> Open(const std::string& title, int screenWidth,
                                         int screenHeight, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // For GlRenderer::CreateForWindow: this window's context and default framebuffer.
  GlRenderer::WindowSurface Surface();
  // Hands the waiting events to `input` (see WindowInput) for a screen of this size, and each
  // also to `alsoTo` when given (the simulator's own keys); false once the window has been
  // closed.
  bool PumpEvents(WindowInput& input, int screenWidth, int screenHeight,
                  const std::function<void(const SDL_Event&)>& alsoTo = {});
  void SetTitle(const std::string& title);

 private:
  SdlWindow(SDL_Window* window, SDL_GLContext context);

  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace lumora::platform

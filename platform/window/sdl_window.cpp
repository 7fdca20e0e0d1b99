/*
 * Opens an SDL window with an OpenGL ES context and connects it to the renderer and the input.
 * Open acquires video, window and context in that order, and the destructor gives them back in
 * reverse. Surface hands the renderer callbacks that make the context current, place the picture
 * and swap the buffers, while PumpEvents drains SDL's queue into WindowInput. Both go through
 * ScreenFit, but Surface measures in drawable pixels and PumpEvents in window units.
 */
#include "platform/window/sdl_window.h"

namespace lumora::platform {

namespace {

// The share of the display a window may take, leaving room for panels and the title bar.
constexpr float kDisplayFraction = 0.9f;

// Must run before any cleanup on a failure path, because further SDL calls could replace the
// message that SDL_GetError returns.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int screenWidth,
                                           int screenHeight, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Fail(error, "no video");
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and its context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Rect display{0, 0, screenWidth, screenHeight};
  if (SDL_GetDisplayUsableBounds(0, &display) != 0) SDL_GetDisplayBounds(0, &display);
  int width = 0;
  int height = 0;
  FitWindowToDisplay(screenWidth, screenHeight, display.w, display.h, kDisplayFraction, width,
                     height);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Fail(error, "no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Fail(error, "no OpenGL ES 3.0 context for the window");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The run paces its own frames; waiting for the display as well would halve the rate.
  SDL_GL_SetSwapInterval(0);
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_GLContext context)
    : window_(window), context_(context) {}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

GlRenderer::WindowSurface SdlWindow::Surface() {
  GlRenderer::WindowSurface surface;
  surface.makeCurrent = [this] { return SDL_GL_MakeCurrent(window_, context_) == 0; };
  surface.place = [this](int screenWidth, int screenHeight) {
    int width = 0;
    int height = 0;
    // Measured at each call, so the picture follows a resize. With high DPI allowed, a window 800
    // units wide can have 1600 pixels to draw in.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    GlRenderer::WindowSurface::Placement at;
    ScreenFit::Of(screenWidth, screenHeight, width, height)
        .Picture(height, at.x, at.y, at.width, at.height);
    return at;
  };
  surface.present = [this] { SDL_GL_SwapWindow(window_); };
  return surface;
}

bool SdlWindow::PumpEvents(WindowInput& input, int screenWidth, int screenHeight,
                           const std::function<void(const SDL_Event&)>& alsoTo) {
  int width = 0;
  int height = 0;
  // SDL reports the mouse in window units, so this fit takes the window's size and not the
  // drawable's.
  SDL_GetWindowSize(window_, &width, &height);
  const ScreenFit fit = ScreenFit::Of(screenWidth, screenHeight, width, height);
  // A close only clears this flag: the events queued behind it are still delivered before the
  // caller hears of it.
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    input.Handle(event, fit);
    if (alsoTo) alsoTo(event);
  }
  return open;
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace lumora::platform

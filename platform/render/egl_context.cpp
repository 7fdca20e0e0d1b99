/*
 * Makes an OpenGL ES 3 context through EGL without a window and tracks which context the calling
 * thread has current. CreateHeadless tries Mesa's surfaceless platform, then the default display
 * with a pbuffer, and fills a State step by step; the State owns the handles, so an early return
 * destroys what was made so far. MakeCurrent skips the switch when the thread already has the
 * right context and surfaces, and Borrow builds on it to switch for a scope and back.
 */
#include "platform/render/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

namespace lumora::platform {

struct EglContext::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;

  // The display stays initialised: every context of the process gets the same display
  // handle, so terminating it would pull it from under the others.
  ~State() {
    if (display == EGL_NO_DISPLAY) return;
    // EGL keeps a destroyed context alive for as long as it is current, so it is released from
    // this thread first.
    if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  }
};

namespace {

// Reading the error also resets it, and the next EGL call overwrites it: call this straight after
// the call that failed.
std::string EglError(const char* what) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", what,
                static_cast<unsigned>(eglGetError()));
  return buffer;
}

// Matches whole names in a space-separated list. Looking for EGL_KHR_image in "EGL_KHR_image_base
// EGL_KHR_image", the first hit has '_' at p[n] and is passed over; the second has a space before
// it and the terminator after it, so it counts.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

EGLDisplay SurfacelessDisplay() {
  // Asked without a display, EGL lists its client extensions, or returns null where it does not
  // support the query; HasExtension takes null as an empty list.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::CreateHeadless(std::string* error) {
  auto state = std::make_unique<State>();
  bool surfaceless = true;
  state->display = SurfacelessDisplay();
  if (state->display == EGL_NO_DISPLAY || !eglInitialize(state->display, nullptr, nullptr)) {
    surfaceless = false;
    state->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (state->display == EGL_NO_DISPLAY || !eglInitialize(state->display, nullptr, nullptr)) {
      // Keeps ~State from making EGL calls on a display that was never initialised.
      state->display = EGL_NO_DISPLAY;
      Fail(error,
           "no EGL display: neither Mesa's surfaceless platform nor a default display "
           "could be initialised (install libegl-mesa0 and libgl1-mesa-dri)");
      return nullptr;
    }
  }
  // The bound API is state of the thread, and eglCreateContext makes a context for whichever API
  // is bound, so this comes first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    Fail(error, EglError("eglBindAPI(OpenGL ES)"));
    return nullptr;
  }
  // The surface type is given even when it is 0: left out, EGL asks for window support, which a
  // surfaceless config may lack.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                     surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // The call can succeed and still match nothing, so the count is checked as well.
  if (!eglChooseConfig(state->display, configAttributes, &config, 1, &configCount) ||
      configCount == 0) {
    Fail(error, "no EGL config offers OpenGL ES 3");
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                      EGL_NONE};
  state->context = eglCreateContext(state->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (state->context == EGL_NO_CONTEXT) {
    Fail(error, EglError("eglCreateContext(OpenGL ES 3.0)"));
    return nullptr;
  }
  if (!surfaceless) {
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    state->surface = eglCreatePbufferSurface(state->display, config, pbufferAttributes);
    if (state->surface == EGL_NO_SURFACE) {
      Fail(error, EglError("eglCreatePbufferSurface"));
      return nullptr;
    }
  }
  std::unique_ptr<EglContext> context(new EglContext(std::move(state)));
  if (!context->MakeCurrent()) {
    Fail(error, EglError("eglMakeCurrent"));
    return nullptr;
  }
  return context;
}

EglContext::EglContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

EglContext::~EglContext() = default;

bool EglContext::MakeCurrent() const {
  // A switch costs a flush of the context going; a frame asks several times.
  if (IsCurrent()) return true;
  return eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context) ==
         EGL_TRUE;
}

bool EglContext::IsCurrent() const {
  return eglGetCurrentContext() == state_->context &&
         eglGetCurrentSurface(EGL_DRAW) == state_->surface &&
         eglGetCurrentSurface(EGL_READ) == state_->surface;
}

std::string EglContext::rendererName() const {
  const Borrow borrow(*this);
  if (!borrow.current()) return "";
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

// Members are initialised in the order the class declares them, with current_ last: MakeCurrent
// changes the very bindings that the other members record.
EglContext::Borrow::Borrow(const EglContext& context)
    : context_(context),
      display_(eglGetCurrentDisplay()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)),
      previous_(eglGetCurrentContext()),
      current_(context.MakeCurrent()) {
  // A failed switch leaves the other context current: GL calls meant for this one would reach
  // that one's objects of the same names. With none current they reach nothing.
  if (!current_)
    eglMakeCurrent(context.state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

EglContext::Borrow::~Borrow() {
  // In a nested borrow of the same context, the inner one leaves it current for the outer one to
  // finish with.
  if (previous_ == context_.state_->context) return;
  if (previous_ == EGL_NO_CONTEXT) {
    // Releasing needs a display; with none current before, this context's own will do.
    eglMakeCurrent(context_.state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return;
  }
  eglMakeCurrent(display_, draw_, read_, previous_);
}

}  // namespace lumora::platform

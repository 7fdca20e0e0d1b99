#pragma once

#include <memory>
#include <string>

namespace lumora::platform {

// An OpenGL ES 3.0 context with no window and no display server: Mesa's surfaceless
// platform when it is there, else a 1x1 pbuffer on the default display. Everything is drawn
// into render targets. The context is current on the creating thread.
class EglContext {
 public:
  // Null with the reason in *error when no ES 3 context can be made.
  static std::unique_ptr<EglContext> CreateHeadless(std::string* error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  bool MakeCurrent();
  // GL_RENDERER, e.g. "llvmpipe (...)": states which GL the figures were taken on.
  std::string rendererName() const;

 private:
  struct State;
  explicit EglContext(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lumora::platform

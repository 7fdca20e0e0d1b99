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

  // Cheap when it already is current on this thread.
  bool MakeCurrent() const;
  bool IsCurrent() const;
  // GL_RENDERER, e.g. "llvmpipe (...)": states which GL the figures were taken on.
  std::string rendererName() const;

  // Makes the context current while it lives, then puts back the context that was current on
  // the thread before, or none: for work in this context that must not change whose context
  // the thread goes on with (releasing GL objects while another renderer works).
  class Borrow {
   public:
    explicit Borrow(const EglContext& context);
    ~Borrow();
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    // False when the context could not be made current; then none is, until the borrow ends.
    bool current() const { return current_; }

   private:
    const EglContext& context_;
    // What was current before (EGL's handles, which are pointers).
    void* display_;
    void* draw_;
    void* read_;
    void* previous_;
    bool current_;
  };

 private:
  struct State;
  explicit EglContext(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lumora::platform

#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace lumora::engine {

class RoutineScheduler;
struct RoutineRecord;

// What a suspended routine waits for. Every wait resumes in a later resumption pass than the
// one in which it was set: a routine never resumes twice in one pass.
struct RoutineWait {
  enum class Kind { None, NextFrame, Seconds, Realtime, Until, EndOfFrame, Child };
  Kind kind = Kind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  long long frame = 0;  // frame in which the wait was set
  bool setInEndOfFrame = false;

  static RoutineWait Of(Kind kind) {
    RoutineWait w;
    w.kind = kind;
    return w;
  }
};

// A routine: a C++20 coroutine run by the world's scheduler, started on a component with
// StartRoutine. It runs at once up to its first suspension, then resumes as its waits allow:
//
//   Routine Fade() { co_await WaitForSeconds(0.5f); ...; co_await NextFrame(); ... }
//
// `co_await OtherRoutine()` runs that routine to its end and then continues. A Routine that is
// never started does nothing and is destroyed with its object.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    promise_type() = default;
    // A routine whose parameters are engine objects (a member routine of a component, whose
    // object parameter is the component; a routine taking an object by reference or pointer)
    // runs only while they live, wherever it was started: its code uses them.
    template <class... Params>
    explicit promise_type(const Params&... params) {
      (Use(params), ...);
    }

    RoutineRecord* record = nullptr;
    std::coroutine_handle<> parent;  // the routine awaiting this one, if any
    Routine* awaiter = nullptr;      // what the parent awaits this one through
    RoutineWait wait;
    std::exception_ptr error;
    // The objects it uses; the first one (a member routine's component) without allocating.
    std::shared_ptr<const Liveness> firstUse;
    std::vector<std::shared_ptr<const Liveness>> moreUses;

    template <class F>
    bool AllUses(F&& test) const {
      if (firstUse && !test(*firstUse)) return false;
      for (const auto& life : moreUses) {
        if (!test(*life)) return false;
      }
      return true;
    }
    bool UsesAlive() const {
      return AllUses([](const Liveness& life) { return life.alive; });
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

   private:
    template <class P>
    void Use(const P& param) {
      if constexpr (std::is_base_of_v<Object, P>) {
        Use(param.liveness());
      } else if constexpr (std::is_pointer_v<P>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
        if constexpr (std::is_base_of_v<Object, Pointee>) {
          if (param) Use(param->liveness());
        }
      }
    }
    void Use(const std::shared_ptr<Liveness>& life) {
      if (!firstUse) {
        firstUse = life;
      } else {
        moreUses.push_back(life);
      }
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Awaiting a routine from inside another runs it as a child.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : h_(h) {}
  void Destroy() {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }
  Handle h_;
};

namespace detail {
// Sets the awaiting routine's wait; the scheduler resumes it when the wait is satisfied.
void SetWait(Routine::Handle h, RoutineWait wait);
double SchedulerTime(Routine::Handle h, bool realtime);
}  // namespace detail

// Resumes in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Of(RoutineWait::Kind::NextFrame));
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of the frame (after rendering), or of the next frame when already there.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Of(RoutineWait::Kind::EndOfFrame));
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine pass at which this much scaled time has passed.
struct WaitForSeconds {
  explicit WaitForSeconds(double seconds) : seconds(seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    RoutineWait w = RoutineWait::Of(RoutineWait::Kind::Seconds);
    w.until = detail::SchedulerTime(h, false) + seconds;
    detail::SetWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// Like WaitForSeconds, on real time: unaffected by timeScale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    RoutineWait w = RoutineWait::Of(RoutineWait::Kind::Realtime);
    w.until = detail::SchedulerTime(h, true) + seconds;
    detail::SetWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine pass (from the next frame on) in which the predicate holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    RoutineWait w = RoutineWait::Of(RoutineWait::Kind::Until);
    w.predicate = std::move(predicate);
    detail::SetWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// Anything with `bool isDone() const` held by shared_ptr (scene and catalog operations) can
// be awaited: the routine resumes from the next frame on, once it is done.
template <class Op>
concept Awaitable = requires(const Op& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};

template <Awaitable Op>
WaitUntil operator co_await(std::shared_ptr<Op> op) {
  return WaitUntil([op = std::move(op)] { return op->isDone(); });
}

// Identifies a started routine, for StopRoutine.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace lumora::engine

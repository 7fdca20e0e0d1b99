#pragma once

#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace lumora::engine {

// A non-owning handle to a tween with chainable settings. Once the tween has completed or
// been killed and the engine has let it go, the handle is empty and every call does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

  Tween* get() const { return tween_.lock().get(); }
  std::shared_ptr<Tween> lock() const { return tween_.lock(); }
  // Neither completed nor killed.
  bool IsActive() const {
    const auto t = tween_.lock();
    return t && t->isActive();
  }

  TweenHandle& SetEase(Ease ease, EaseParams params = {});
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // True: the tween runs on unscaled time and ignores the time scale.
  TweenHandle& SetUpdate(bool unscaledTime);
  TweenHandle& SetTarget(const void* target);
  TweenHandle& OnStart(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& OnKill(std::function<void()> fn);

  // Stops the tween where it is (or, with complete, at its end pose after OnComplete).
  void Kill(bool complete = false);
  void Complete();

 private:
  template <class F>
  TweenHandle& With(F&& f) {
    if (auto t = tween_.lock()) f(*t);
    return *this;
  }
  std::weak_ptr<Tween> tween_;
};

}  // namespace lumora::engine

/*
 * Passes chained settings and stop requests on to a tween that the handle refers to only weakly.
 * The setters go through With, which locks the tween for the length of the write and returns the
 * handle either way, so a chain on an expired tween runs through without effect.
 */
#include "engine/tween/tween_handle.h"

namespace lumora::engine {

TweenHandle& TweenHandle::SetEase(Ease ease, EaseParams params) {
  return With([&](Tween& t) {
    // Unset is replaced here, so the tween stores OutQuad instead.
    t.ease = ease == Ease::Unset ? Ease::OutQuad : ease;
    t.easeParams = params;
  });
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  return With([&](Tween& t) { t.delay = seconds < 0.0f ? 0.0f : seconds; });
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  return With([&](Tween& t) {
    // Any negative count is stored as -1, so -5 becomes -1, while 0 is kept as given.
    t.loops = loops < 0 ? -1 : loops;
    t.loopType = type;
  });
}
TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
  return With([&](Tween& t) { t.unscaledTime = unscaledTime; });
}
TweenHandle& TweenHandle::SetTarget(const void* target) {
  return With([&](Tween& t) { t.target = target; });
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  return With([&](Tween& t) { t.onStart = std::move(fn); });
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  return With([&](Tween& t) { t.onUpdate = std::move(fn); });
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  return With([&](Tween& t) { t.onComplete = std::move(fn); });
}
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) {
  return With([&](Tween& t) { t.onKill = std::move(fn); });
}

void TweenHandle::Kill(bool complete) {
  // The locked pointer keeps the tween alive through both calls, even if the engine drops its own
  // reference meanwhile.
  if (auto t = tween_.lock()) {
    if (complete) t->Complete();
    t->Kill();
  }
}

void TweenHandle::Complete() {
  if (auto t = tween_.lock()) {
    t->Complete();
    t->Kill();
  }
}

}  // namespace lumora::engine

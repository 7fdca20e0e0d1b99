#pragma once

#include <functional>
#include <utility>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace lumora::engine {

// Interpolation of the value types a tween can animate; eases may overshoot, so none clamps.
inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
inline Color TweenLerp(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }
// Slerp takes the shorter of the two arcs between the rotations.
inline Quaternion TweenLerp(Quaternion a, Quaternion b, float t) {
  return Quaternion::SlerpUnclamped(a, b, t);
}

// Tweens a value reached through a getter and a setter, from the value the getter returns
// when the tween starts to `end`.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Capture() override { start_ = get_(); }
  void Render(int, float fraction) override {
    set_(TweenLerp(start_, end_, Evaluate(ease, fraction, easeParams)));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

// Drives a setter with the eased fraction itself: paths, shakes and other tweens that compute
// their own values. `capture` runs when the tween starts.
class FractionTween final : public Tween {
 public:
  FractionTween(std::function<void()> capture, std::function<void(float)> apply)
      : capture_(std::move(capture)), apply_(std::move(apply)) {}

 protected:
  void Capture() override {
    if (capture_) capture_();
  }
  void Render(int, float fraction) override { apply_(Evaluate(ease, fraction, easeParams)); }

 private:
  std::function<void()> capture_;
  std::function<void(float)> apply_;
};

}  // namespace lumora::engine

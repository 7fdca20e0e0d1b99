/*
 * Declares a curve stored as a list of keyframes, with factories for common shapes and equality
 * that compares the keys one by one.
 */
#pragma once

#include <vector>

namespace lumora::engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  // Exact float comparison, so keys that differ only by rounding are unequal.
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A curve of cubic Hermite segments between keyframes; evaluation clamps outside the keys.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  void AddKey(Keyframe key);
  // Last key minus first, so it relies on keys being in time order; a single key gives 0.
  float Duration() const { return keys_.empty() ? 0.0f : keys_.back().time - keys_.front().time; }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace lumora::engine

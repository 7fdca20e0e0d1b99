#pragma once

#include <string>
#include <vector>

namespace lumora::engine {

enum class TrackProperty { Position, Rotation, Scale };
enum class TrackInterpolation { Step, Linear, CubicSpline };

// Sampled keys of one transform property of one object, as model files store them. `values`
// holds 3 numbers a key (4 for rotations, a quaternion x y z w); cubic splines store an in
// tangent, the value and an out tangent for each key. Times rise strictly and start at 0 or
// later.
struct TransformTrack {
  std::string path;  // the object, relative to the animated root ("Hips/Spine"); "" is the root
  TrackProperty property = TrackProperty::Position;
  TrackInterpolation interpolation = TrackInterpolation::Linear;
  std::vector<float> times;
  std::vector<float> values;

  int width() const { return property == TrackProperty::Rotation ? 4 : 3; }
  // The value at `time` (clamped to the keys) into out[0..width).
  void Sample(float time, float* out) const;
};

// A clip as a model file holds it.
struct ClipData {
  std::string name;
  std::vector<TransformTrack> tracks;
  // The time of the last key.
  float duration() const;
};

}  // namespace lumora::engine

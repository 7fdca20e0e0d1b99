#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace lumora::engine {

// A chain of cubic bezier segments, each from one waypoint to the next with two control
// points. Sampled into `resolution` chords per segment so that a fraction of the path is a
// fraction of its length: a tween along it moves at an even speed.
class BezierPath {
 public:
  struct Segment {
    Vector3 start, control1, control2, end;
  };

  BezierPath() = default;
  BezierPath(std::vector<Segment> segments, int resolution = 10);

  // The point at fraction `t` of the path's length (0 start, 1 end).
  Vector3 Evaluate(float t) const;
  float length() const { return length_; }
  bool empty() const { return points_.empty(); }

  static Vector3 Point(const Segment& s, float u);

 private:
  std::vector<Vector3> points_;
  std::vector<float> distances_;  // cumulative length at each sampled point
  float length_ = 0.0f;
};

}  // namespace lumora::engine

/*
 * Samples cubic bezier segments into a polyline with the running length at each point, so that a
 * position can be found by distance travelled. The constructor grows points_ and distances_ in
 * step, and Evaluate relies on one index meaning the same sample in both.
 */
#include "engine/tween/bezier_path.h"

#include <algorithm>

namespace lumora::engine {

Vector3 BezierPath::Point(const Segment& s, float u) {
  const float v = 1.0f - u;
  return s.start * (v * v * v) + s.control1 * (3.0f * v * v * u) + s.control2 * (3.0f * v * u * u) +
         s.end * (u * u * u);
}

BezierPath::BezierPath(std::vector<Segment> segments, int resolution) {
  resolution = std::max(resolution, 1);
  for (const Segment& s : segments) {
    const int first = points_.empty() ? 0 : 1;  // the segment's start is the last end
    for (int i = first; i <= resolution; ++i) {
      const Vector3 p = Point(s, static_cast<float>(i) / static_cast<float>(resolution));
      length_ += points_.empty() ? 0.0f : Vector3::Distance(points_.back(), p);
      points_.push_back(p);
      distances_.push_back(length_);
    }
  }
}

Vector3 BezierPath::Evaluate(float t) const {
  if (points_.empty()) return {};
  if (length_ <= 0.0f || t <= 0.0f) return t >= 1.0f ? points_.back() : points_.front();
  if (t >= 1.0f) return points_.back();
  const float d = t * length_;
  const auto it = std::lower_bound(distances_.begin(), distances_.end(), d);
  // At least 1, so that a chord from i - 1 to i exists. With distances 0, 2, 6 and t = 0.5, d is
  // 3, i is 2 and f is (3 - 2) / 4 = 0.25.
  const std::size_t i =
      static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - distances_.begin(), 1));
  const float span = distances_[i] - distances_[i - 1];
  const float f = span > 0.0f ? (d - distances_[i - 1]) / span : 0.0f;
  return Vector3::LerpUnclamped(points_[i - 1], points_[i], f);
}

}  // namespace lumora::engine

/*
 * Evaluates a keyed transform track at a given time and finds where a clip's last key lies. Sample
 * clamps times outside the keys to the first or last value; otherwise it finds the two keys around
 * the time, turns the time into a fraction of their gap and blends as the track's interpolation
 * asks. Blended rotations are brought back to unit length, while copied keys are returned exactly
 * as stored.
 */
#include "engine/animation/clip_data.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

namespace {

void NormalizeQuaternion(float* q) {
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // A zero quaternion has no direction to scale, so it becomes the identity instead of dividing by
  // zero.
  if (length <= 0.0f) {
    q[0] = q[1] = q[2] = 0;
    q[3] = 1;
    return;
  }
  for (int i = 0; i < 4; ++i) q[i] /= length;
}

}  // namespace

void TransformTrack::Sample(float time, float* out) const {
  const int w = width();
  const bool cubic = interpolation == TrackInterpolation::CubicSpline;
  // A cubic key is in tangent, value, out tangent, so a cubic rotation takes 12 floats a key and
  // key(2) points at 2 * 12 + 4 = 28.
  const std::size_t stride = static_cast<std::size_t>(cubic ? 3 * w : w);
  const std::size_t valueAt = cubic ? static_cast<std::size_t>(w) : 0;
  auto key = [&](std::size_t k) { return values.data() + k * stride + valueAt; };
  const std::size_t n = times.size();
  // Without keys `out` is left untouched, so the caller's own values stay in it.
  if (n == 0) return;
  if (n == 1 || time <= times.front()) {
    std::copy_n(key(0), w, out);
    return;
  }
  if (time >= times.back()) {
    std::copy_n(key(n - 1), w, out);
    return;
  }
  // The first key strictly later than `time`. The clamps above keep b within 1..n-1: for keys at
  // 0, 1, 3 and time 1, b is 2, a is 1 and t is 0.
  const auto upper = std::upper_bound(times.begin(), times.end(), time);
  const std::size_t b = static_cast<std::size_t>(upper - times.begin());
  const std::size_t a = b - 1;
  const float span = times[b] - times[a];
  const float t = span > 0.0f ? (time - times[a]) / span : 0.0f;
  const float* va = key(a);
  const float* vb = key(b);
  switch (interpolation) {
    case TrackInterpolation::Step:
      std::copy_n(va, w, out);
      return;
    case TrackInterpolation::Linear: {
      if (property != TrackProperty::Rotation) {
        for (int i = 0; i < w; ++i) out[i] = va[i] + (vb[i] - va[i]) * t;
        return;
      }
      // Spherical interpolation along the shorter arc.
      float dot = va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2] + va[3] * vb[3];
      // q and -q are the same rotation; flipping one when the dot product is negative avoids the
      // long way round.
      const float sign = dot < 0.0f ? -1.0f : 1.0f;
      dot *= sign;
      float wa = 1.0f - t, wb = t;
      // For nearly equal rotations sin(angle) approaches zero, so the linear weights are kept.
      if (dot < 0.9995f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
      }
      for (int i = 0; i < 4; ++i) out[i] = va[i] * wa + vb[i] * wb * sign;
      NormalizeQuaternion(out);
      return;
    }
    case TrackInterpolation::CubicSpline: {
      // Hermite between the keys; tangents are per second, so they scale with the span.
      const float* outTangentA = va + w;
      // The in tangent sits just before the later key's value.
      const float* inTangentB = vb - w;
      const float t2 = t * t, t3 = t2 * t;
      const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
      const float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
      for (int i = 0; i < w; ++i) {
        out[i] =
            h00 * va[i] + h10 * span * outTangentA[i] + h01 * vb[i] + h11 * span * inTangentB[i];
      }
      if (property == TrackProperty::Rotation) NormalizeQuaternion(out);
      return;
    }
  }
}

float ClipData::duration() const {
  float last = 0.0f;
  for (const TransformTrack& track : tracks) {
    if (!track.times.empty()) last = std::max(last, track.times.back());
  }
  return last;
}

}  // namespace lumora::engine

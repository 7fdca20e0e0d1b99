/*
 * Stateless float helpers for interpolation, wrapping and comparison, on which the vector, colour
 * and quaternion code builds.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace lumora::engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of dividing by zero. Descending ranges work: (10, 0, 4) gives 0.6.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Wraps an angle in degrees into (-180, 180].
inline float WrapAngle(float degrees) {
  // fmod leaves a value strictly between -360 and 360, so one correction is enough: 270 becomes
  // -90, and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}
// The shortest signed difference from `current` to `target`, in degrees.
inline float DeltaAngle(float current, float target) { return WrapAngle(target - current); }
// The tolerance grows with the larger magnitude, with a floor of 1e-6 for values near zero.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Lands on the target without overshooting; a negative `maxDelta` moves away from it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// floor makes negatives wrap upward: Repeat(-1, 3) is 2. `length` must not be zero; the clamp
// absorbs rounding.
inline float Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// A triangle wave of period 2 * length: PingPong(4, 3) gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// The cubic is flat at both ends; t = 0.25 becomes 0.15625.
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

}  // namespace lumora::engine

/*
 * Float vector values with the arithmetic that the rotation and ray code is built on. Operators
 * return new values, and the compound forms assign the result of the matching binary operator.
 * Operations that divide by a computed length test for a degenerate one and return a defined
 * result, so callers can check for zero instead of NaN. Equality is exact, with no tolerance.
 */
#pragma once

#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparing lengths or testing for zero.
  float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    const float m = Magnitude();
    // Below 1e-5 the direction is mostly rounding noise, so the result is the zero vector, not a
    // unit one.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // `t` outside 0..1 runs past the ends: 2 to 4 at t = 1.5 gives 5.
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // No guard against zero: dividing by it gives infinity or NaN, so callers test the divisor
  // first.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Deliberately implicit in effect: a Vector2 can be passed wherever a Vector3 is expected and
  // lands on the z = 0 plane. Going back takes an explicit xy(), which drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  // These constants fix the axes: +x right, +y up, +z forward. Quaternion::LookRotation depends on
  // them.
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    const float m = Magnitude();
    // Callers such as Quaternion::AngleAxis rely on getting exactly zero here to detect a missing
    // direction.
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  constexpr Vector2 xy() const { return {x, y}; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments flips the sign: Right x Up is Forward, Up x Right
  // is Back.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Stepping 2 from the origin towards (3, 4, 0), which is 5 away, gives (1.2, 1.6, 0). A step
  // that would reach or pass the target returns it exactly.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 d = target - current;
    const float m = d.Magnitude();
    // The zero test matters when `maxDelta` is negative: the first test then fails even at the
    // target, and `d / m` would divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Dividing by the squared length means `onNormal` need not be a unit vector: (2, 3, 0) on (0, 2,
  // 0) gives 6 / 4 = 1.5 times it, or (0, 3, 0).
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    const float sq = Dot(onNormal, onNormal);
    return sq < 1e-12f ? Vector3{} : onNormal * (Dot(v, onNormal) / sq);
  }
  // With a near-zero normal the projection is zero, so `v` comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
  }
  // Unsigned angle in degrees.
  static float Angle(Vector3 from, Vector3 to) {
    // One root of the product replaces two separate lengths. A zero-length input gives 0 degrees,
    // and the clamp keeps rounding from taking acos out of its domain.
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
  friend constexpr bool operator==(Vector3, Vector3) = default;
};

// Plain storage for four floats, with exact comparison and no arithmetic.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend constexpr bool operator==(Vector4, Vector4) = default;
};

}  // namespace lumora::engine

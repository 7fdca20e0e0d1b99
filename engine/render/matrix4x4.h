#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

// Column-major 4x4 matrix (the layout GL uniforms take). The frame is the engine's:
// left-handed, y up, +z forward; projections map view-space +z into the screen and depth to
// -1..1.
struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translation(Vector3 t);
  static Matrix4x4 Scaling(Vector3 s);
  static Matrix4x4 Trs(Vector3 position, Quaternion rotation, Vector3 scale);
  // World-to-view for a camera at `position` turned by `rotation`.
  static Matrix4x4 View(Vector3 position, Quaternion rotation);
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane);
  // Pixel space of a width x height target: origin bottom-left, y up.
  static Matrix4x4 PixelSpace(float width, float height);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  // Point with the perspective divide.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Point through the affine part only (no divide): the fast path for transforms.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // The inverse; all zeros for a singular matrix.
  Matrix4x4 Inverse() const;
  // Inverse transpose of the upper 3x3, column-major, for transforming normals.
  std::array<float, 9> NormalMatrix() const;
};

}  // namespace lumora::engine

#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::platform {

// Column-major 4x4 matrix in the layout glUniformMatrix4fv takes. The frame is the
// engine's: left-handed, y up, +z forward; projections map view-space +z into the screen.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(engine::Vector3 t);
  static Mat4 Trs(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
  // World-to-view for a camera at `position` turned by `rotation`.
  static Mat4 View(engine::Vector3 position, engine::Quaternion rotation);
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane);
  // Pixel space of a width x height target: origin bottom-left, y up.
  static Mat4 PixelSpace(float width, float height);

  Mat4 operator*(const Mat4& o) const;
  engine::Vector3 TransformPoint(engine::Vector3 p) const;  // with the perspective divide
  // Inverse transpose of the upper 3x3, column-major, for transforming normals.
  std::array<float, 9> NormalMatrix() const;
};

}  // namespace lumora::platform

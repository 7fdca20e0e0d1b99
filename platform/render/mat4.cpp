/*
 * Builds the matrices that take points from model space through view space to clip space, and
 * combines and applies them. Points are column vectors: translation sits in column 3, and in a * b
 * the right-hand matrix acts first. View space looks along +z, and both projections map the near
 * plane to -1 and the far plane to 1. Builders that set only some cells rely on a new Mat4 being
 * the identity.
 */
#include "platform/render/mat4.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::platform {

using engine::Quaternion;
using engine::Vector3;

Mat4 Mat4::Translation(Vector3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// The columns are the rotated axes, each stretched by its scale, so a point is scaled, then
// rotated, then moved: without rotation, scale 2 and position 5 take x = 1 to 7.
Mat4 Mat4::Trs(Vector3 position, Quaternion rotation, Vector3 scale) {
  const Vector3 axes[3] = {rotation * Vector3::Right() * scale.x,
                           rotation * Vector3::Up() * scale.y,
                           rotation * Vector3::Forward() * scale.z};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Mat4 Mat4::View(Vector3 position, Quaternion rotation) {
  // The inverse of a rotation then translation: transposed rotation, rotated -position.
  const Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                           rotation * Vector3::Forward()};
  Mat4 r;
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = axes[row].x;
    r.at(row, 1) = axes[row].y;
    r.at(row, 2) = axes[row].z;
    // For a camera 10 units behind the origin along its forward axis, the last row gets 10, the
    // origin's depth in view space.
    r.at(row, 3) = -Vector3::Dot(axes[row], position);
  }
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1.0f / std::tan(fovYDegrees * engine::kDeg2Rad * 0.5f);
  Mat4 r;
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // With near 1 and far 3 the two depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
  // gives 3 / 3 = 1.
  r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
  // Makes w the view-space z, the divisor that shrinks distant things.
  r.at(3, 2) = 1.0f;
  return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                        float farPlane) {
  Mat4 r;
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = 2.0f / (farPlane - nearPlane);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Mat4 Mat4::PixelSpace(float width, float height) {
  // At width 800, x = 0 maps to -1 and x = 800 to 1; this depth range leaves z unchanged.
  return Orthographic(0, width, 0, height, -1, 1);
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
      r.at(row, col) = sum;
    }
  }
  return r;
}

Vector3 Mat4::TransformPoint(Vector3 p) const {
  float out[4];
  for (int row = 0; row < 4; ++row) {
    out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  }
  // When w is zero the coordinates come back undivided instead of infinite.
  const float w = out[3] != 0.0f ? out[3] : 1.0f;
  return {out[0] / w, out[1] / w, out[2] / w};
}

std::array<float, 9> Mat4::NormalMatrix() const {
  const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A nearly singular matrix gives all zeros rather than huge values. Otherwise scale (2, 1, 1)
  // has det 2 and yields the diagonal 0.5, 1, 1, which keeps normals perpendicular to the
  // stretched surface but not unit length.
  const float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // The inverse is adj / det; its transpose is the cofactor matrix / det, stored by column.
  return {(e * i - f * h) * s,  -(b * i - c * h) * s, (b * f - c * e) * s,
          -(d * i - f * g) * s, (a * i - c * g) * s,  -(a * f - c * d) * s,
          (d * h - e * g) * s,  -(a * h - b * g) * s, (a * e - b * d) * s};
}

}  // namespace lumora::platform

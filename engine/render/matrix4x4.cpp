/*
 * Builds, combines and inverts 4x4 transforms. Vectors are columns, so a product applies its
 * right-hand matrix first, and translation sits in the last column. Trs places an object in the
 * world, View undoes a camera's placement, and a projection then takes view space to -1..1. A new
 * matrix is the identity, so builders write just the part they need; Perspective, which must end
 * in a zero corner, clears it first.
 */
#include "engine/render/matrix4x4.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::engine {

Matrix4x4 Matrix4x4::Translation(Vector3 t) {
  Matrix4x4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scaling(Vector3 s) {
  Matrix4x4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Matrix4x4 Matrix4x4::Trs(Vector3 position, Quaternion rotation, Vector3 scale) {
  // Each column is where one of the object's unit axes lands, rotated and then scaled. This equals
  // translation * rotation * scaling without the two matrix products.
  const Vector3 axes[3] = {rotation * Vector3::Right() * scale.x,
                           rotation * Vector3::Up() * scale.y,
                           rotation * Vector3::Forward() * scale.z};
  Matrix4x4 r;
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

Matrix4x4 Matrix4x4::View(Vector3 position, Quaternion rotation) {
  // The inverse of a rotation then translation: transposed rotation, rotated -position.
  const Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                           rotation * Vector3::Forward()};
  Matrix4x4 r;
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = axes[row].x;
    r.at(row, 1) = axes[row].y;
    r.at(row, 2) = axes[row].z;
    // Moves the camera's own position to the origin: an unrotated camera at (0, 0, -10) gets 10 in
    // row 2, so the world origin lies at view depth 10.
    r.at(row, 3) = -Vector3::Dot(axes[row], position);
  }
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  // A field of view of 90 degrees gives f = 1; a narrower one gives a larger f and so magnifies.
  const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Matrix4x4 r;
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // These two entries send near to -1 and far to 1 after the divide. With near 1 and far 3 they
  // are 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
  r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
  // Copies view depth into w, so the divide makes distant things smaller.
  r.at(3, 2) = 1.0f;
  return r;
}

// Each pair of opposite planes must differ, since their differences are divisors.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane) {
  Matrix4x4 r;
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = 2.0f / (farPlane - nearPlane);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Matrix4x4 Matrix4x4::PixelSpace(float width, float height) {
  // At width 800, x = 0, 400 and 800 land on -1, 0 and 1; the planes -1 and 1 leave z unchanged.
  return Orthographic(0, width, 0, height, -1, 1);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
      r.at(row, col) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  float out[4];
  for (int row = 0; row < 4; ++row) {
    out[row] = at(row, 0) * v.x + at(row, 1) * v.y + at(row, 2) * v.z + at(row, 3) * v.w;
  }
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  // In a perspective projection w is 0 for points level with the camera; dividing by 1 instead
  // avoids infinities, but the result is no true projection.
  const float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  // Ignores the resulting w, so it is right only when the bottom row is 0, 0, 0, 1; projections
  // need MultiplyPoint.
  const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // With w = 0 the translation column drops out, as a direction has no position.
  const Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
  return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion over 2x2 sub-determinants of the top and bottom row pairs.
  const float a00 = at(0, 0), a01 = at(0, 1), a02 = at(0, 2), a03 = at(0, 3);
  const float a10 = at(1, 0), a11 = at(1, 1), a12 = at(1, 2), a13 = at(1, 3);
  const float a20 = at(2, 0), a21 = at(2, 1), a22 = at(2, 2), a23 = at(2, 3);
  const float a30 = at(3, 0), a31 = at(3, 1), a32 = at(3, 2), a33 = at(3, 3);
  // The s values come from rows 0 and 1, the c values from rows 2 and 3. Equal numbers mean the
  // same column pair, and numbers adding up to 5 cover all four columns, which is how det pairs
  // them.
  const float s0 = a00 * a11 - a10 * a01, s1 = a00 * a12 - a10 * a02, s2 = a00 * a13 - a10 * a03;
  const float s3 = a01 * a12 - a11 * a02, s4 = a01 * a13 - a11 * a03, s5 = a02 * a13 - a12 * a03;
  const float c5 = a22 * a33 - a32 * a23, c4 = a21 * a33 - a31 * a23, c3 = a21 * a32 - a31 * a22;
  const float c2 = a20 * a33 - a30 * a23, c1 = a20 * a32 - a30 * a22, c0 = a20 * a31 - a30 * a21;
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  Matrix4x4 r;
  // The limit is absolute, so a uniform scale of 1e-7 (determinant 1e-21) also counts as singular.
  if (std::fabs(det) < 1e-20f) {
    r.m.fill(0);
    return r;
  }
  const float k = 1.0f / det;
  r.at(0, 0) = (a11 * c5 - a12 * c4 + a13 * c3) * k;
  r.at(0, 1) = (-a01 * c5 + a02 * c4 - a03 * c3) * k;
  r.at(0, 2) = (a31 * s5 - a32 * s4 + a33 * s3) * k;
  r.at(0, 3) = (-a21 * s5 + a22 * s4 - a23 * s3) * k;
  r.at(1, 0) = (-a10 * c5 + a12 * c2 - a13 * c1) * k;
  r.at(1, 1) = (a00 * c5 - a02 * c2 + a03 * c1) * k;
  r.at(1, 2) = (-a30 * s5 + a32 * s2 - a33 * s1) * k;
  r.at(1, 3) = (a20 * s5 - a22 * s2 + a23 * s1) * k;
  r.at(2, 0) = (a10 * c4 - a11 * c2 + a13 * c0) * k;
  r.at(2, 1) = (-a00 * c4 + a01 * c2 - a03 * c0) * k;
  r.at(2, 2) = (a30 * s4 - a31 * s2 + a33 * s0) * k;
  r.at(2, 3) = (-a20 * s4 + a21 * s2 - a23 * s0) * k;
  r.at(3, 0) = (-a10 * c3 + a11 * c1 - a12 * c0) * k;
  r.at(3, 1) = (a00 * c3 - a01 * c1 + a02 * c0) * k;
  r.at(3, 2) = (-a30 * s3 + a31 * s1 - a32 * s0) * k;
  r.at(3, 3) = (a20 * s3 - a21 * s1 + a22 * s0) * k;
  return r;
}

std::array<float, 9> Matrix4x4::NormalMatrix() const {
  const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A flattened transform yields all zeros instead of a division by zero. Scale (2, 1, 1) gives a
  // diagonal of 0.5, 1, 1, so transformed normals need normalising again.
  const float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // The inverse is adj / det; its transpose is the cofactor matrix / det, stored by column.
  return {(e * i - f * h) * s,  -(b * i - c * h) * s, (b * f - c * e) * s,
          -(d * i - f * g) * s, (a * i - c * g) * s,  -(a * f - c * d) * s,
          (d * h - e * g) * s,  -(a * h - b * g) * s, (a * e - b * d) * s};
}

}  // namespace lumora::engine

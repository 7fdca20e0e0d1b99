/*
 * Checks the 4x4 matrix builders against properties they must satisfy instead of against stored
 * matrices. Inverses are multiplied back to the identity, a view matrix must cancel the placement
 * of its camera, and projections must send the edges of the visible volume to -1 and 1. The last
 * test covers the separate matrix that normals need under uneven scale.
 */
#include "engine/render/matrix4x4.h"

#include <gtest/gtest.h>

namespace lumora::engine {
namespace {

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

void ExpectPointNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Matrix4x4, InverseUndoesTransformsAndProjections) {
  const Matrix4x4 cases[] = {
      Matrix4x4::Trs({1, -2, 3}, Quaternion::Euler(10, 70, -30), {2, 0.5f, 3}),
      Matrix4x4::Perspective(60, 0.5625f, 0.3f, 1000),
      Matrix4x4::Orthographic(-3, 5, -1, 2, 0.1f, 50),
      Matrix4x4::View({4, 5, 6}, Quaternion::Euler(-20, 135, 5)),
  };
  for (const Matrix4x4& m : cases) {
    // Both orders are checked, as matrix products do not commute and rounding differs between
    // them.
    ExpectNear(m * m.Inverse(), Matrix4x4::Identity());
    ExpectNear(m.Inverse() * m, Matrix4x4::Identity());
  }
  // A zero scale on y flattens space, so no inverse exists. The result is all zeros, not
  // infinities or NaN from dividing by a zero determinant.
  Matrix4x4 singular = Matrix4x4::Scaling({1, 0, 1});
  for (float v : singular.Inverse().m) EXPECT_EQ(v, 0.0f);
}

TEST(Matrix4x4, ViewIsTheInverseOfTheCameraPlacement) {
  const Vector3 position{1, 2, -5};
  const Quaternion rotation = Quaternion::Euler(15, -40, 0);
  // The placement uses unit scale because a view is built from position and rotation alone.
  ExpectNear(Matrix4x4::View(position, rotation) * Matrix4x4::Trs(position, rotation, {1, 1, 1}),
             Matrix4x4::Identity());
  // A point straight ahead of the camera is on the view's +z axis.
  const Vector3 ahead = position + rotation * Vector3{0, 0, 7};
  ExpectPointNear(Matrix4x4::View(position, rotation).MultiplyPoint3x4(ahead), {0, 0, 7});
}

TEST(Matrix4x4, ProjectionsMapTheClipPlanesToDepthMinusOneAndOne) {
  const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 0.5f, 10);
  // MultiplyPoint includes the perspective divide. For near 0.5 and far 10, depth 0.5 gives (10.5
  // / 9.5 * 0.5 - 10 / 9.5) / 0.5 = -1.
  ExpectPointNear(perspective.MultiplyPoint({0, 0, 0.5f}), {0, 0, -1});
  ExpectPointNear(perspective.MultiplyPoint({0, 0, 10}), {0, 0, 1});
  // 90 degrees: at depth 1 the top edge is y = 1, the right edge x = aspect.
  ExpectPointNear(perspective.MultiplyPoint({2, 1, 1}).xy(), Vector2{1, 1});
  const Matrix4x4 ortho = Matrix4x4::Orthographic(-4, 4, -2, 2, 1, 9);
  ExpectPointNear(ortho.MultiplyPoint({4, -2, 1}), {1, -1, -1});
  ExpectPointNear(ortho.MultiplyPoint({-4, 2, 9}), {-1, 1, 1});
}

TEST(Matrix4x4, NormalMatrixKeepsNormalsPerpendicularUnderNonUniformScale) {
  const Matrix4x4 model = Matrix4x4::Trs({}, Quaternion::Euler(0, 0, 30), {4, 1, 1});
  // A surface along (1, 1, 0) with normal (1, -1, 0).
  const Vector3 tangent = model.MultiplyVector({1, 1, 0});
  // Normals need the inverse transpose. Before the rotation, the tangent (1, 1) becomes (4, 1); a
  // normal scaled the same way would be (4, -1), with dot product 15, while the inverse scale
  // gives (0.25, -1) and 1 - 1 = 0.
  const auto n = model.NormalMatrix();
  // The nine values are stored column by column, so multiplying by (1, -1, 0) takes the first
  // column minus the second.
  const Vector3 normal{n[0] * 1 + n[3] * -1, n[1] * 1 + n[4] * -1, n[2] * 1 + n[5] * -1};
  EXPECT_NEAR(Vector3::Dot(tangent, normal), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace lumora::engine

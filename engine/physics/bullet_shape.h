#pragma once

// Bullet glue shared by the physics sources; never included by a public header.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

// A collider's Bullet shape with whatever it points into.
struct BulletShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> unscaled;  // a mesh's triangle tree under its scaling
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
};

// A capsule of the whole length `height` along axis 0, 1 or 2, scaled like a CapsuleCollider.
void MakeCapsule(float radius, float height, int axis, Vector3 scale, BulletShape& out);

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace lumora::engine

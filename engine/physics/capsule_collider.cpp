/*
 * Builds Bullet capsules from a radius, a whole height and an axis; CapsuleCollider and
 * CharacterController both go through MakeCapsule.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_shape.h"

namespace lumora::engine {

namespace {
float Axis(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
}  // namespace

ColliderShapeKey CapsuleCollider::shapeKey() const {
  return {3, {radius, height, static_cast<float>(direction), 0}};
}

void MakeCapsule(float radius, float height, int axis, Vector3 scale, BulletShape& out) {
  const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float r = std::fabs(radius) * std::max(Axis(s, (axis + 1) % 3), Axis(s, (axis + 2) % 3));
  // The length is at least the diameter, so the cylinder cannot turn negative: radius 0.5 with
  // height 0.6 gives length 1, a sphere.
  const float length = std::max(std::fabs(height) * Axis(s, axis), 2.0f * r);
  // Bullet's height leaves out the caps: radius 0.5 and height 2 give 1.
  const float cylinder = length - 2.0f * r;
  if (axis == 0) {
    out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  } else if (axis == 1) {
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  } else {
    out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  }
}

void CapsuleCollider::BuildShape(Vector3 scale, BulletShape& out) const {
  MakeCapsule(radius, height, static_cast<int>(direction), scale, out);
}

}  // namespace lumora::engine

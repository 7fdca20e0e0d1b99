/*
 * Turns the radius into a Bullet sphere and into a key that reveals changes.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_shape.h"

namespace lumora::engine {

ColliderShapeKey SphereCollider::shapeKey() const { return {2, {radius, 0, 0, 0}}; }

void SphereCollider::BuildShape(Vector3 scale, BulletShape& out) const {
  // Scale (1, -3, 2) gives 3, so radius 0.5 becomes 1.5; a zero radius still leaves a tiny sphere.
  const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  out.shape = std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, 1e-4f));
}

}  // namespace lumora::engine

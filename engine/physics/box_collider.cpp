/*
 * Turns a box's size and the object's scale into a Bullet box shape.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/physics/bullet_shape.h"

namespace lumora::engine {

ColliderShapeKey BoxCollider::shapeKey() const { return {1, {size.x, size.y, size.z, 0}}; }

void BoxCollider::BuildShape(Vector3 scale, BulletShape& out) const {
  const Vector3 half = Vector3::Scale(size, scale) * 0.5f;
  // btBoxShape takes half extents: size 2 at scale -3 gives 3.
  out.shape = std::make_unique<btBoxShape>(
      btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
}

}  // namespace lumora::engine

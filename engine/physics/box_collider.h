/*
 * A box-shaped collider whose edge lengths, multiplied by the object's scale, give the Bullet
 * shape's extents.
 */
#pragma once

#include "engine/physics/collider.h"

namespace lumora::engine {

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};

  ColliderShapeKey shapeKey() const override;
  void BuildShape(Vector3 scale, BulletShape& out) const override;
  static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace lumora::engine

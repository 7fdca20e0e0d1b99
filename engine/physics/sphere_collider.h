#pragma once

#include "engine/physics/collider.h"

namespace lumora::engine {

// Scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShapeKey shapeKey() const override;
  void BuildShape(Vector3 scale, BulletShape& out) const override;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace lumora::engine

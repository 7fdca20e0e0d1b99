#pragma once

#include "engine/physics/collider.h"

namespace lumora::engine {

enum class CapsuleDirection { X, Y, Z };

// A capsule along `direction`: `height` is the whole length including both caps (never less
// than the diameter). The radius scales with the larger of the two other axes.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  CapsuleDirection direction = CapsuleDirection::Y;

  ColliderShapeKey shapeKey() const override;
  void BuildShape(Vector3 scale, BulletShape& out) const override;
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace lumora::engine

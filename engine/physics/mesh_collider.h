#pragma once

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace lumora::engine {

// The triangles of a mesh asset, for static or kinematic geometry: on a dynamic Rigidbody it
// follows the body without adding to its mass. Ray hits report the triangle and its texture
// coordinate. A missing or empty mesh collides with nothing.
class MeshCollider : public Collider {
 public:
  Ref<Mesh> sharedMesh;

  ColliderShapeKey shapeKey() const override;
  void BuildShape(Vector3 scale, BulletShape& out) const override;
  bool followsOnly() const override { return true; }
  static void Describe(TypeBuilder<MeshCollider>& t);
};

}  // namespace lumora::engine

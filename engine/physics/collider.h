#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_types.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
struct BulletShape;

// What a collider's Bullet shape is built from; the physics world rebuilds the shape when it
// changes (fields may be set at any time, the next fixed step picks them up).
struct ColliderShapeKey {
  int kind = 0;
  std::array<float, 4> values{};
  const void* mesh = nullptr;
  std::uint64_t meshVersion = 0;
  friend bool operator==(const ColliderShapeKey&, const ColliderShapeKey&) = default;
};

// A collision volume on its object. Without a Rigidbody on the object or above it the collider
// is static; with one it moves with that body. Solid colliders on the Rigidbody's own object
// make the body's shape; triggers and colliders further down follow their transforms.
// A trigger reports overlaps (ITriggerHandler) and blocks nothing.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center;  // in the object's local space

  // The Rigidbody this collider moves with (on its object or an ancestor), if any.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShapeKey shapeKey() const = 0;
  // Builds the Bullet shape at the object's world scale.
  virtual void BuildShape(Vector3 scale, BulletShape& out) const = 0;
  // Mesh colliders never take part in a body's dynamics; they follow it.
  virtual bool followsOnly() const { return false; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Collider>& t);
};

}  // namespace lumora::engine

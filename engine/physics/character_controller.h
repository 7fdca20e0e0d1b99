#pragma once

#include "engine/core/event.h"
#include "engine/physics/collider.h"

namespace lumora::engine {

// Which sides of the capsule touched something during the last Move (bit flags).
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController;

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;  // what was touched
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;
  float moveLength = 0.0f;
};

// An upright capsule moved only by Move: it slides along static and kinematic geometry,
// climbs ledges up to `stepOffset`, treats surfaces steeper than `slopeLimit` as walls and
// keeps `skinWidth` of air between itself and what it touches. Dynamic bodies and triggers
// do not stop it; triggers see it like any other collider.
class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;

  // Raised for every surface the capsule touches during a Move.
  Event<const ControllerColliderHit&> onControllerColliderHit;

  // Moves by `motion` (world units), returns what was touched.
  CollisionFlags Move(Vector3 motion);
  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  // The speed of the last Move (its actual displacement over the frame's delta time).
  Vector3 velocity() const { return velocity_; }

  ColliderShapeKey shapeKey() const override;
  void BuildShape(Vector3 scale, BulletShape& out) const override;
  static void Describe(TypeBuilder<CharacterController>& t);

 private:
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vector3 velocity_;
};

}  // namespace lumora::engine

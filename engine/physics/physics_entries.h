#pragma once

// The physics world's bookkeeping for enabled colliders and bodies; private to
// engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace lumora::engine {

enum class Motion { Static, Kinematic, Dynamic };

struct ColliderEntry;
struct PhysicsBody;

// What a Bullet object stands for (its user pointer): one standalone collider, or a body
// whose shape is made of its colliders.
struct Participant {
  ColliderEntry* entry = nullptr;
  PhysicsBody* body = nullptr;
  Motion motion = Motion::Static;
  bool trigger = false;
  int layer = 0;  // -1: outside 0..31, collides with nothing
};

struct ColliderEntry {
  Collider* collider = nullptr;
  Ref<Collider> ref;
  std::uint64_t id = 0;
  bool controller = false;
  PhysicsBody* body = nullptr;  // set when the collider is part of the body's shape
  int childIndex = 0;           // its index in the body's compound
  BulletShape shape;
  std::unique_ptr<btRigidBody> object;  // its own Bullet object when standalone
  Participant participant;
  // What the Bullet state was built from, to notice changes.
  ColliderShapeKey key;
  Vector3 scale;
  bool trigger = false;
  int layer = 0;
  Vector3 position;
  Quaternion rotation;
};

struct PhysicsBody {
  Rigidbody* rigidbody = nullptr;
  Ref<Rigidbody> ref;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderEntry*> parts;
  Participant participant;
  Vector3 offset;  // the Bullet body's origin in the object's space (a single part's centre)
  bool kinematic = false;
  bool fresh = false;  // enabled since the last step
  float mass = 0, drag = -1, angularDrag = -1;
  Vector3 velocityBeforeStep;
  // The object's pose as last written to or read from its transform.
  Vector3 writtenPosition;
  Quaternion writtenRotation;
  // The object's poses after the last two steps, for interpolation.
  Vector3 previousPosition, currentPosition;
  Quaternion previousRotation, currentRotation;
};

}  // namespace lumora::engine

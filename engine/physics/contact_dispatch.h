#pragma once

// Trigger and collision messages from Bullet's contact manifolds; private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace lumora::engine {

struct ColliderEntry;
class SceneObject;

// Tracks which pairs of colliders touch from one fixed step to the next and tells both
// objects: enter on the first step, stay on each further one, exit once when they part or when
// either collider goes away (disabled or destroyed; that exit is sent at once).
class ContactDispatch {
 public:
  // The collider entry behind a Bullet object and, for a compound, the child index.
  using Resolve = std::function<ColliderEntry*(const btCollisionObject*, int childIndex)>;
  // The linear velocity of a Bullet object before the step (what it hit with).
  using VelocityOf = std::function<Vector3(const btCollisionObject*)>;

  // Reads the manifolds of the step that just ran.
  void Collect(btDispatcher& dispatcher, const Resolve& resolve, const VelocityOf& velocity);
  // Sends what Collect found.
  void Dispatch();
  // The collider with this id is going away: its pairs end now.
  void End(std::uint64_t id);

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  struct Pair {
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts;  // as seen by a (normals point from b towards a)
    Vector3 velocityA, velocityB;
  };
  enum class Kind { Enter, Stay, Exit };  // in this order: it picks the handler method
  struct Message {
    Kind kind;
    bool trigger;
    Key key;
    Pair pair;  // exits only
    bool done = false;
  };

  // The pair a message is about: its own for an exit, the touching one for an enter or stay
  // (null once that has ended).
  const Pair* PairOf(const Message& m) const;
  void Send(const Message& m);
  // The components of the object that take trigger (or collision) messages, except those
  // being destroyed.
  std::vector<Ref<Component>> HandlersOn(const SceneObject& object, bool trigger);

  std::map<Key, Pair> triggers_, collisions_;
  std::vector<Message> queue_;
  // Per component type: whether it is an ITriggerHandler, an ICollisionHandler.
  std::unordered_map<std::type_index, std::pair<bool, bool>> handlerTypes_;
};

}  // namespace lumora::engine

/*
 * Registers colliders with the physics world while they are enabled and finds the body each one
 * moves with.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace lumora::engine {

Rigidbody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
    // A disabled Rigidbody is passed over, so the collider moves with the next active one further
    // up.
    if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) {
      return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() { world().Global<PhysicsWorld>().Add(*this); }
void Collider::OnDisable() { world().Global<PhysicsWorld>().Remove(*this); }

SceneObject* RaycastHit::sceneObject() const {
  return collider ? &collider->sceneObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace lumora::engine

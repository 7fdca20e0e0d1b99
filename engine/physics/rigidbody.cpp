/*
 * Passes calls on to the world's PhysicsWorld, which holds the simulated state; the component
 * itself keeps only settings and a link to its entry. Enabling adds the body there and disabling
 * removes it. In the velocity and force calls the final flag picks angular (true) or linear
 * (false).
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace lumora::engine {

namespace {
PhysicsWorld& PhysicsOf(const Component& c) { return c.world().Global<PhysicsWorld>(); }
}  // namespace

Vector3 Rigidbody::velocity() const { return PhysicsOf(*this).Velocity(*this, false); }
void Rigidbody::SetVelocity(Vector3 v) { PhysicsOf(*this).SetVelocity(*this, v, false); }
Vector3 Rigidbody::angularVelocity() const { return PhysicsOf(*this).Velocity(*this, true); }
void Rigidbody::SetAngularVelocity(Vector3 w) { PhysicsOf(*this).SetVelocity(*this, w, true); }

Vector3 Rigidbody::position() const {
  // BodyPose fills both values, though only one is used here. When it returns false, the transform
  // supplies the answer instead.
  Vector3 p;
  Quaternion q;
  return PhysicsOf(*this).BodyPose(*this, p, q) ? p : transform().position();
}

Quaternion Rigidbody::rotation() const {
  Vector3 p;
  Quaternion q;
  return PhysicsOf(*this).BodyPose(*this, p, q) ? q : transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  PhysicsOf(*this).ApplyForce(*this, force, mode, false);
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  PhysicsOf(*this).ApplyForce(*this, torque, mode, true);
}

bool Rigidbody::IsSleeping() const { return PhysicsOf(*this).IsSleeping(*this); }
void Rigidbody::WakeUp() { PhysicsOf(*this).WakeUp(*this); }

void Rigidbody::OnEnable() { PhysicsOf(*this).Add(*this); }
void Rigidbody::OnDisable() { PhysicsOf(*this).Remove(*this); }

}  // namespace lumora::engine

#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_types.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Puts its object under the physics simulation. A dynamic body is moved by the simulation and
// its transform is written back after each fixed step; a kinematic body follows its
// transform and pushes dynamic bodies out of its way. The solid colliders on the same object
// are its shape. Fields may be changed at any time; the next fixed step applies them.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping: velocity decays as e^(-drag * t)
  float angularDrag = 0.05f;  // angular damping: angular velocity decays as e^(-angularDrag * t)
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  // The simulated pose (the transform may show an interpolated one).
  Vector3 position() const;
  Quaternion rotation() const;

  // Forces and accelerations act over the next fixed step and are used up by it; impulses
  // and velocity changes apply to the velocity at once. Nothing happens while disabled.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z) { AddForce({x, y, z}); }
  void AddTorque(float x, float y, float z) { AddTorque({x, y, z}); }

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  struct PhysicsBody* body_ = nullptr;  // the physics world's entry while enabled
};

}  // namespace lumora::engine

#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_types.h"

namespace lumora::engine {

class CharacterController;
class World;

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// A capsule cast's closest blocking hit, for the character mover.
struct SweepHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float fraction = 1.0f;  // of the sweep, 0..1
};

// The world's physics (world.Global<PhysicsWorld>()): the Bullet world behind the colliders
// and rigid bodies, the queries, the layer-collision matrix and gravity.
//
// Nothing exists until the first collider or body is enabled: only then is the Bullet world
// made and the step hooked into the frame. Each fixed step, after FixedUpdate: transforms are
// read into the simulation (moved static and kinematic colliders, teleported bodies, changed
// fields), Bullet steps once by fixedDeltaTime, dynamic bodies write their transforms back,
// then trigger and collision messages go out. Before Update, interpolating bodies show the
// pose between their last two steps.
//
// Queries see the colliders as of the last fixed step (or SyncTransforms); enabling and
// disabling a collider takes effect at once.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- settings
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);
  // Whether queries report triggers when they leave it to this setting.
  bool queriesHitTriggers = true;
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // The layers that `layer` collides with.
  std::uint32_t GetLayerCollisionMask(int layer) const;
  // The whole matrix at once: bit b of masks[a] set when layers a and b collide (made
  // symmetric: a pair collides only when both masks say so).
  void SetLayerCollisionMatrix(const std::array<std::uint32_t, kPhysicsLayerCount>& masks);

  // ---- queries
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               std::uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // One hit per collider, nearest first.
  std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfiniteDistance,
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first collider a sphere of `radius` moving along the ray touches. Colliders the
  // sphere overlaps at its start are not reported.
  bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                  float maxDistance = kInfiniteDistance,
                  std::uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere.
  std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, std::uint32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Reads moved transforms into the simulation now instead of at the next fixed step.
  void SyncTransforms();

  // True once something physical was enabled in this world.
  bool active() const { return impl_ != nullptr; }
  std::size_t colliderCount() const;

  // ---- for the components
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  // The closest solid, non-dynamic collider that the controller's capsule, centred at
  // `from`, touches moving to `to` (itself excluded).
  bool SweepController(const CharacterController& controller, Vector3 from, Vector3 to,
                       SweepHit& hit);
  // The normal of the solid, non-dynamic surface a short ray straight down from `from` meets
  // (the controller itself excluded); false when it meets none within `length`.
  bool ProbeSurface(const CharacterController& controller, Vector3 from, float length,
                    Vector3& normal);
  // Pushes the controller's capsule at `center` out of solid static and kinematic geometry;
  // returns the corrected centre. The first call of a Move.
  Vector3 Depenetrate(const CharacterController& controller, Vector3 center);
  void ApplyForce(Rigidbody& body, Vector3 force, ForceMode mode, bool torque);
  Vector3 Velocity(const Rigidbody& body, bool angular) const;
  void SetVelocity(Rigidbody& body, Vector3 v, bool angular);
  bool BodyPose(const Rigidbody& body, Vector3& position, Quaternion& rotation) const;
  bool IsSleeping(const Rigidbody& body) const;
  void WakeUp(Rigidbody& body);

 private:
  struct Impl;
  Impl& impl();
  // Makes Bullet form the pairs of objects on the given layers (-1: all) anew.
  void Refilter(int layerA, int layerB);
  // Ray hits nearest first: the closest only, or the closest of each collider.
  std::vector<RaycastHit> CastRay(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                  QueryTriggerInteraction triggers, bool all);

  World* world_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, kPhysicsLayerCount> layerMasks_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumora::engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace lumora::engine {

class Collider;
class Rigidbody;
class SceneObject;

// Layers are 0..31, one bit each in a mask. Layer 2 ("Ignore Raycast") is left out of the
// default query mask.
inline constexpr int kPhysicsLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// Whether a query reports trigger colliders; UseGlobal follows the world's setting.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

enum class ForceMode {
  Force,           // mass-dependent, integrated over the step
  Acceleration,    // mass-independent, integrated over the step
  Impulse,         // mass-dependent, applied at once
  VelocityChange,  // mass-independent, applied at once
};

// Axes a rigid body may not move along or turn about (bit flags).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

enum class RigidbodyInterpolation {
  None,         // the transform shows the pose of the last fixed step
  Interpolate,  // the transform moves between the last two fixed steps' poses
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // For a mesh collider: the triangle hit (-1 otherwise) and its texture coordinate there,
  // interpolated from the triangle's vertices.
  int triangleIndex = -1;
  Vector2 textureCoord;
  Vector3 barycentricCoordinate;

  SceneObject* sceneObject() const;
  Rigidbody* rigidbody() const;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider towards this one
  float separation = 0.0f;
};

// What a collision reports to one of its two objects: the other side and the contacts.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

// Components implement the messages they take; they go to every component of both objects.
class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

class ICollisionHandler {
 public:
  virtual ~ICollisionHandler() = default;
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace lumora::engine

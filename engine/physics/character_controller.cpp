#include "engine/physics/character_controller.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/physics_world.h"

namespace lumora::engine {

namespace {

constexpr int kSlideIterations = 4;

// One collide-and-slide move of the capsule centre, recording what it touches.
class Mover {
 public:
  Mover(PhysicsWorld& physics, CharacterController& controller, Vector3 center, Vector3 motion)
      : position(center), physics_(physics), controller_(controller), motion_(motion) {}

  // Moves by `delta` up to the first blocking surface, stopping skinWidth short of it.
  // Returns whether something was hit; `left` is the part of delta not travelled.
  bool Sweep(Vector3 delta, SweepHit& hit, Vector3& left, bool record = true) {
    const float length = delta.Magnitude();
    left = {};
    if (length <= 0.0f) return false;
    const Vector3 dir = delta / length;
    const float skin = controller_.skinWidth;
    if (!physics_.SweepController(controller_, position, position + dir * (length + skin), hit)) {
      position += delta;
      return false;
    }
    const float travel = std::clamp(hit.fraction * (length + skin) - skin, 0.0f, length);
    position += dir * travel;
    left = dir * (length - travel);
    if (record) {
      hits.push_back({&controller_, hit.collider, hit.point, hit.normal, motion_.Normalized(),
                      motion_.Magnitude()});
    }
    return true;
  }

  Vector3 position;
  std::vector<ControllerColliderHit> hits;

 private:
  PhysicsWorld& physics_;
  CharacterController& controller_;
  Vector3 motion_;
};

}  // namespace

ColliderShapeKey CharacterController::shapeKey() const { return {5, {radius, height, 0, 0}}; }

void CharacterController::BuildShape(Vector3 scale, BulletShape& out) const {
  MakeCapsule(radius, height, 1, scale, out);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  if (!isActiveAndEnabled()) {
    log().Error("CharacterController.Move called on an inactive controller");
    return CollisionFlags::None;
  }
  PhysicsWorld& physics = world().Global<PhysicsWorld>();
  Transform& t = transform();
  const Vector3 offset = Vector3::Scale(center, t.lossyScale());
  const Vector3 start = t.position() + offset;
  if (motion.Magnitude() < minMoveDistance) return collisionFlags_;

  Mover mover(physics, *this, physics.Depenetrate(*this, start), motion);
  const float minUp = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f;
  CollisionFlags flags = CollisionFlags::None;
  SweepHit hit;
  Vector3 left;

  // Walking on the ground lifts the capsule by the step offset first, so that ledges lower
  // than that pass underneath; the downward pass puts it back on whatever is below.
  const Vector3 scale = t.lossyScale();
  const float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
  const float foot = mover.position.y - std::max(height * std::fabs(scale.y), 2.0f * r) * 0.5f;
  auto walkable = [&](Vector3 n) { return n.y >= minUp; };
  // The rounded bottom meets a ledge's edge at a steep angle; a ledge no higher than a step
  // counts by the surface just beyond the edge, found by a short probe down there.
  auto standsOn = [&](const SweepHit& h) {
    if (walkable(h.normal)) return true;
    if (h.point.y > foot + stepOffset + 1e-3f) return false;
    Vector3 out = h.point - mover.position;
    out.y = 0.0f;
    const Vector3 at = h.point + out.Normalized() * 0.02f + Vector3{0.0f, 0.05f, 0.0f};
    Vector3 surface;
    return physics.ProbeSurface(*this, at, 0.1f, surface) && walkable(surface);
  };
  const Vector3 horizontal{motion.x, 0.0f, motion.z};
  float lifted = 0.0f;
  if (isGrounded() && stepOffset > 0.0f && horizontal.SqrMagnitude() > 0.0f) {
    const float before = mover.position.y;
    mover.Sweep({0.0f, stepOffset, 0.0f}, hit, left, false);
    lifted = mover.position.y - before;
  }

  // Sideways: slide along what blocks; walls (too steep to stand on, or touched higher than a
  // step) only sideways.
  Vector3 remaining = horizontal;
  for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++i) {
    if (!mover.Sweep(remaining, hit, left)) break;
    Vector3 plane = hit.normal;
    if (!walkable(hit.normal) || hit.point.y > foot + stepOffset + 1e-3f) {
      flags = flags | CollisionFlags::Sides;
      plane = Vector3{hit.normal.x, 0.0f, hit.normal.z}.Normalized();
      if (plane.SqrMagnitude() == 0.0f) break;
    }
    remaining = Vector3::ProjectOnPlane(left, plane);
    if (Vector3::Dot(remaining, horizontal) <= 0.0f) break;
  }

  // Vertically: up until a ceiling, or down until standing on walkable ground; a steep
  // surface underneath is slid down.
  const float vertical = motion.y - lifted;
  if (vertical > 0.0f) {
    if (mover.Sweep({0.0f, vertical, 0.0f}, hit, left)) flags = flags | CollisionFlags::Above;
  } else if (vertical < 0.0f) {
    remaining = {0.0f, vertical, 0.0f};
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++i) {
      if (!mover.Sweep(remaining, hit, left)) break;
      if (standsOn(hit)) {
        flags = flags | CollisionFlags::Below;
        break;
      }
      flags = flags | CollisionFlags::Sides;
      remaining = Vector3::ProjectOnPlane(left, hit.normal);
      if (remaining.y >= 0.0f) break;
    }
  }

  t.SetPosition(mover.position - offset);
  collisionFlags_ = flags;
  const float dt = world().time().deltaTime;
  velocity_ = dt > 0.0f ? (mover.position - start) / dt : Vector3{};
  const std::vector<ControllerColliderHit> hits = std::move(mover.hits);
  for (const ControllerColliderHit& h : hits) onControllerColliderHit.Raise(h);
  return flags;
}

}  // namespace lumora::engine

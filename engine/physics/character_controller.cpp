#include "engine/physics/character_controller.h"

#include <cmath>
#include <optional>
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
  Mover(PhysicsWorld& physics, CharacterController& controller, Vector3 center)
      : position(center), physics_(physics), controller_(controller) {}

  // Moves by `motion`, first lifted by the step offset when `step`, so that ledges lower
  // than that pass underneath; the downward pass puts it back on whatever is below.
  void Run(Vector3 motion, bool step) {
    const CharacterController& c = controller_;
    const Vector3 scale = c.transform().lossyScale();
    const float r = c.radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    foot_ = position.y - std::max(c.height * std::fabs(scale.y), 2.0f * r) * 0.5f;
    minUp_ = std::cos(std::clamp(c.slopeLimit, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f;
    motion_ = motion;
    SweepHit hit;
    Vector3 left;
    const Vector3 horizontal{motion.x, 0.0f, motion.z};
    float lifted = 0.0f;
    if (step) {
      const float before = position.y;
      Sweep({0.0f, c.stepOffset, 0.0f}, hit, left, false);
      lifted = position.y - before;
    }

    // Sideways: slide along what blocks; walls (too steep to stand on, or touched higher
    // than a step) only sideways.
    Vector3 remaining = horizontal;
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++i) {
      if (!Sweep(remaining, hit, left)) break;
      Vector3 plane = hit.normal;
      if (!Walkable(hit.normal) || hit.point.y > foot_ + c.stepOffset + 1e-3f) {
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
      if (Sweep({0.0f, vertical, 0.0f}, hit, left)) flags = flags | CollisionFlags::Above;
    } else if (vertical < 0.0f) {
      remaining = {0.0f, vertical, 0.0f};
      for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++i) {
        if (!Sweep(remaining, hit, left)) break;
        if (StandsOn(hit)) {
          flags = flags | CollisionFlags::Below;
          break;
        }
        flags = flags | CollisionFlags::Sides;
        remaining = Vector3::ProjectOnPlane(left, hit.normal);
        if (remaining.y >= 0.0f) break;
      }
    }
  }

  Vector3 position;
  CollisionFlags flags = CollisionFlags::None;
  std::vector<ControllerColliderHit> hits;

 private:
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

  bool Walkable(Vector3 n) const { return n.y >= minUp_; }

  // The rounded bottom meets a ledge's edge at a steep angle; a ledge no higher than a step
  // counts by the surface just beyond the edge, found by a short probe down there.
  bool StandsOn(const SweepHit& h) {
    if (Walkable(h.normal)) return true;
    if (h.point.y > foot_ + controller_.stepOffset + 1e-3f) return false;
    Vector3 out = h.point - position;
    out.y = 0.0f;
    const Vector3 at = h.point + out.Normalized() * 0.02f + Vector3{0.0f, 0.05f, 0.0f};
    Vector3 surface;
    return physics_.ProbeSurface(controller_, at, 0.1f, surface) && Walkable(surface);
  }

  PhysicsWorld& physics_;
  CharacterController& controller_;
  Vector3 motion_;
  float foot_ = 0.0f;
  float minUp_ = 0.0f;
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

  const Vector3 from = physics.Depenetrate(*this, start);
  const bool step = isGrounded() && stepOffset > 0.0f && (motion.x != 0.0f || motion.z != 0.0f);
  Mover stepped(physics, *this, from);
  stepped.Run(motion, step);
  std::optional<Mover> walked;
  if (step && !HasFlag(stepped.flags, CollisionFlags::Below)) {
    // A step that does not end on something to stand on was none: walk without it.
    walked.emplace(physics, *this, from);
    walked->Run(motion, false);
  }
  Mover& mover = walked ? *walked : stepped;

  t.SetPosition(mover.position - offset);
  collisionFlags_ = mover.flags;
  const float dt = world().time().deltaTime;
  velocity_ = dt > 0.0f ? (mover.position - start) / dt : Vector3{};
  const std::vector<ControllerColliderHit> hits = std::move(mover.hits);
  const CollisionFlags flags = mover.flags;
  for (const ControllerColliderHit& h : hits) onControllerColliderHit.Raise(h);
  return flags;
}

}  // namespace lumora::engine

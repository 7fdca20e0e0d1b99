/*
 * Registers colliders and rigid bodies with the Bullet world, keeps the layer collision matrix,
 * and passes forces, velocities and poses to and from the bodies. The Bullet side lives in Impl,
 * made by impl() at the first registration together with the hooks that step it and interpolate
 * poses; until then settings are only stored and calls that need it return early. A Rigidbody
 * finds its PhysicsBody through body_, and a Collider its ColliderEntry through Find. When a body
 * comes or goes, colliders on its object and below it are filed again.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world_impl.h"

namespace lumora::engine {

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
  for (int i = 0; i < kPhysicsLayerCount; ++i)
    layerMasks_[static_cast<std::size_t>(i)] = kAllLayers;
}

// The hooks capture this, so they must be gone before the object is; without an Impl none were
// added.
PhysicsWorld::~PhysicsWorld() {
  if (!impl_) return;
  world_->RemoveFrameHook(impl_->stepHook);
  world_->RemoveFrameHook(impl_->interpolateHook);
}

PhysicsWorld::Impl& PhysicsWorld::impl() {
  if (!impl_) {
    impl_ = std::make_unique<Impl>(*this);
    impl_->stepHook = world_->AddFrameHook(FrameStage::FixedStep,
                                           [this] { impl_->Step(world_->time().fixedDeltaTime); });
    impl_->interpolateHook = world_->AddFrameHook(FrameStage::FixedStepsDone,
                                                  [this] { impl_->Interpolate(world_->time()); });
  }
  return *impl_;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_ ? impl_->colliders.size() : 0; }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  if (!impl_) return;
  impl_->dynamics->setGravity(ToBt(gravity));
  // Bullet's setGravity also writes to awake bodies itself, so each body's own fields are applied
  // again after it.
  for (auto& b : impl_->bodies) impl_->ApplyFields(*b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) {
    world_->log().Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) +
                        " and " + std::to_string(b));
    return;
  }
  auto set = [&](int layer, int other) {
    auto& mask = layerMasks_[static_cast<std::size_t>(layer)];
    mask = ignore ? (mask & ~(1u << other)) : (mask | (1u << other));
  };
  set(a, b);
  set(b, a);
  if (!impl_) return;
  Refilter(a, b);
}

void PhysicsWorld::SetLayerCollisionMatrix(
    const std::array<std::uint32_t, kPhysicsLayerCount>& masks) {
  for (std::size_t a = 0; a < masks.size(); ++a) {
    layerMasks_[a] = 0;
    for (std::size_t b = 0; b < masks.size(); ++b) {
      // A pair collides only when both masks allow it, so the stored matrix is symmetric whatever
      // the input; GetIgnoreLayerCollision relies on this and reads one row.
      if ((masks[a] >> b & 1u) && (masks[b] >> a & 1u)) layerMasks_[a] |= 1u << b;
    }
  }
  Refilter(-1, -1);
}

void PhysicsWorld::Refilter(int layerA, int layerB) {
  if (!impl_) return;
  // Bullet filters pairs when they form: objects on the layers are added again so that their
  // pairs are formed (or not) anew. Their other pairs part and meet again in the next step,
  // which is why the matrix is best set before the scene starts.
  auto affected = [&](const Participant& p) {
    // A negative layerA, as SetLayerCollisionMatrix passes, selects every object.
    return layerA < 0 || p.layer == layerA || p.layer == layerB;
  };
  for (auto& e : impl_->colliders) {
    // A collider that is part of a body has no object of its own; the loop over bodies covers it.
    if (!e->object || !affected(e->participant)) continue;
    impl_->dynamics->removeRigidBody(e->object.get());
    impl_->AddObject(*e->object, e->participant);
  }
  for (auto& body : impl_->bodies) {
    if (!affected(body->participant)) continue;
    impl_->dynamics->removeRigidBody(body->body.get());
    impl_->AddObject(*body->body, body->participant);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) return false;
  return !LayerInMask(b, layerMasks_[static_cast<std::size_t>(a)]);
}

std::uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
  if (layer < 0 || layer >= kPhysicsLayerCount) return 0;
  return layerMasks_[static_cast<std::size_t>(layer)];
}

void PhysicsWorld::SyncTransforms() {
  if (!impl_) return;
  impl_->SyncColliders();
  impl_->SyncBodies();
}

// ---- registration ------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  Impl& im = impl();
  if (im.Find(collider)) return;
  if (const int layer = collider.sceneObject().layer(); layer < 0 || layer >= kPhysicsLayerCount) {
    world_->log().Warning("Collider on '" + collider.sceneObject().name() + "' has layer " +
                          std::to_string(layer) + ", outside 0 to 31: it collides with nothing");
  }
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &collider;
  e.ref = &collider;
  e.id = im.nextId++;
  e.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
  im.colliders.push_back(std::move(owned));
  im.byCollider[&collider] = &e;
  im.fresh.emplace_back(&collider);
  im.Attach(e);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (!impl_) return;
  ColliderEntry* e = impl_->Find(collider);
  if (!e) return;
  impl_->Detach(*e);
  impl_->byCollider.erase(&collider);
  // The id is copied because the erase destroys the entry e points to.
  const std::uint64_t id = e->id;
  std::erase_if(impl_->colliders, [&](const auto& owned) { return owned.get() == e; });
  impl_->contacts.End(id);
}

void PhysicsWorld::Add(Rigidbody& rb) {
  Impl& im = impl();
  // body_ doubles as the mark of registration: a second Add does nothing.
  if (rb.body_) return;
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  b.rigidbody = &rb;
  b.ref = &rb;
  rb.body_ = &b;
  b.fresh = true;
  im.freshBodies = true;
  im.bodies.push_back(std::move(owned));
  im.RebuildBody(b);
  // Colliders of this object join the body; those below it now move with it.
  const SceneObject& o = rb.sceneObject();
  for (std::size_t i = 0; i < im.colliders.size(); ++i) {
    ColliderEntry& e = *im.colliders[i];
    // Already part of a body's shape, so it stays where it is.
    if (e.body) continue;
    const SceneObject& co = e.collider->sceneObject();
    if (&co == &o || co.IsChildOf(o)) im.Refile(e);
  }
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  if (!impl_ || !rb.body_) return;
  Impl& im = *impl_;
  PhysicsBody* b = rb.body_;
  rb.body_ = nullptr;
  // The parts outlive the body, so their back pointers are cleared, and the Bullet object is taken
  // out, before the PhysicsBody is destroyed; only then can the colliders be filed again without
  // finding it.
  std::vector<ColliderEntry*> parts = b->parts;
  b->parts.clear();
  for (ColliderEntry* part : parts) part->body = nullptr;
  im.RemoveObject(b->body);
  std::erase_if(im.bodies, [&](const auto& owned) { return owned.get() == b; });
  const SceneObject& o = rb.sceneObject();
  for (std::size_t i = 0; i < im.colliders.size(); ++i) {
    ColliderEntry& e = *im.colliders[i];
    const SceneObject& co = e.collider->sceneObject();
    if (&co == &o || co.IsChildOf(o)) im.Refile(e);
  }
}

// ---- rigid body state --------------------------------------------------------------------

void PhysicsWorld::ApplyForce(Rigidbody& rb, Vector3 v, ForceMode mode, bool torque) {
  PhysicsBody* b = rb.body_;
  if (!b || b->kinematic) return;
  btRigidBody& body = *b->body;
  const btVector3 f = ToBt(v);
  body.activate(true);
  if (!torque) {
    switch (mode) {
      case ForceMode::Force:
        body.applyCentralForce(f);
        break;
      case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying first cancels that: an acceleration
        // of 3 with mass 2 becomes a force of 6.
        body.applyCentralForce(f * b->mass);
        break;
      case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
      case ForceMode::VelocityChange:
        // Writing the velocity bypasses the factor Bullet applies to forces, so an axis with
        // factor 0 is masked here.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    return;
  }
  // Torque that gives an angular acceleration or velocity change regardless of inertia.
  auto inertiaTimes = [&](const btVector3& w) {
    // Worked in the body's own axes, where the inertia is a diagonal. Dividing by the inverse
    // inertia multiplies by the inertia: with an inverse of 0.5, a wanted 3 becomes a torque of 6,
    // which Bullet turns back into 3. An inverse of 0 means the axis cannot turn, so it gets no
    // torque and there is no division by zero.
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * w;
    const btVector3 inv = body.getInvInertiaDiagLocal();
    for (int i = 0; i < 3; ++i) local[i] = inv[i] != 0 ? local[i] / inv[i] : 0;
    return basis * local;
  };
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(f);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(inertiaTimes(f));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + f * body.getAngularFactor());
      break;
  }
}

Vector3 PhysicsWorld::Velocity(const Rigidbody& rb, bool angular) const {
  const PhysicsBody* b = rb.body_;
  if (!b) return {};
  return FromBt(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

// Does nothing for a kinematic or unregistered body; an axis with factor 0 ends up with velocity
// 0.
void PhysicsWorld::SetVelocity(Rigidbody& rb, Vector3 v, bool angular) {
  PhysicsBody* b = rb.body_;
  if (!b || b->kinematic) return;
  if (angular) {
    b->body->setAngularVelocity(ToBt(v) * b->body->getAngularFactor());
  } else {
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
  }
  b->body->activate(true);
}

bool PhysicsWorld::BodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const {
  const PhysicsBody* b = rb.body_;
  if (!b) return false;
  const btTransform& t = b->body->getWorldTransform();
  rotation = FromBt(t.getRotation());
  // offset is the Bullet origin in the object's space, so it is turned and subtracted to get back
  // to the object: an origin of (0, 5, 0), an offset of (0, 1, 0) and no rotation give (0, 4, 0).
  position = FromBt(t.getOrigin()) - rotation * b->offset;
  return true;
}

// A kinematic or unregistered body is never reported as asleep.
bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
  return rb.body_ && !rb.body_->kinematic && !rb.body_->body->isActive();
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
  if (rb.body_) rb.body_->body->activate(true);
}

}  // namespace lumora::engine

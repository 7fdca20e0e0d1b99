/*
 * Mirrors enabled colliders and rigid bodies as Bullet objects. A collider either stands alone as
 * a massless object or, if solid and on an object with an enabled Rigidbody, becomes one part of
 * that body's shape. Step runs in a fixed order: colliders are synced, then bodies, Bullet
 * advances, poses are written back, and contacts are collected and dispatched. Entries keep
 * snapshots of the fields and poses they were built from, and each sync compares against them to
 * choose between rebuilding, moving and doing nothing. Bullet's user pointers lead back to a
 * Participant, which the pair filter, the queries and the contact code all rely on.
 */
#pragma once

// The physics world's Bullet state and its step; private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/contact_dispatch.h"
#include "engine/physics/physics_entries.h"
#include "engine/physics/physics_world.h"

namespace lumora::engine {

// The user pointer must be null or point to a Participant. Those live inside the collider and body
// entries, so an entry must not move or die while its Bullet object exists.
inline Participant* ParticipantOf(const btCollisionObject* object) {
  return object ? static_cast<Participant*>(object->getUserPointer()) : nullptr;
}

// The range is tested before the shift, which would be undefined for a negative layer. Layer 3
// tests bit 8 of the mask; layer -1 is in no mask.
inline bool LayerInMask(int layer, std::uint32_t mask) {
  return layer >= 0 && layer < kPhysicsLayerCount && (mask & (1u << layer)) != 0;
}

// Which pairs Bullet looks at: layers that collide, never two static objects, and solid pairs
// only when one side is dynamic (triggers also watch kinematic and static colliders).
class PairFilter final : public btOverlapFilterCallback {
 public:
  // Keeps a pointer, so edits to the matrix are seen without a new filter. Bullet asks only when a
  // pair forms, so pairs that already exist need refiltering.
  explicit PairFilter(const std::array<std::uint32_t, kPhysicsLayerCount>& masks)
      : masks_(&masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const Participant* pa = ParticipantOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Participant* pb = ParticipantOf(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!pa || !pb) return true;
    // The sign of pa->layer is checked before it indexes the matrix. Only pa's row is read, so the
    // matrix has to be symmetric for the answer not to depend on the order of the pair.
    if (pa->layer < 0 || pb->layer < 0 || !LayerInMask(pb->layer, (*masks_)[pa->layer])) {
      return false;
    }
    // Comes before the trigger test, so a static trigger does not pair with static colliders,
    // while a kinematic trigger does.
    if (pa->motion == Motion::Static && pb->motion == Motion::Static) return false;
    if (pa->trigger || pb->trigger) return true;
    return pa->motion == Motion::Dynamic || pb->motion == Motion::Dynamic;
  }

 private:
  const std::array<std::uint32_t, kPhysicsLayerCount>* masks_;
};

// Bullet scales velocity by (1 - damping)^dt, so this value yields e^(-drag * dt). Drag 2 gives
// about 0.865; after half a second 0.135^0.5, about 0.37, of the velocity is left, which is e^-1.
// Negative drag counts as none.
inline float DampingOf(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }

inline btVector3 FactorOf(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                          RigidbodyConstraints z) {
  return {HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f,
          HasConstraint(c, z) ? 0.0f : 1.0f};
}

struct ObjectPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

inline ObjectPose PoseOf(const SceneObject& o) {
  const Transform& t = o.transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

// One ray result before it becomes a RaycastHit.
struct RayCandidate {
  const btCollisionObject* object = nullptr;
  float fraction = 1.0f;
  btVector3 normal;
  int triangleIndex = -1;
};

// The Bullet world with the entries of every enabled collider and body, built and synced from
// the components and stepped once per fixed step.
struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner)
      : owner(&owner), filter(owner.layerMasks_), dispatcher(&config) {
    dynamics =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    dynamics->setGravity(ToBt(owner.gravity_));
    // Static colliders are few and rarely move: their boxes are refreshed when they do.
    dynamics->setForceUpdateAllAabbs(false);
  }
  // Objects leave the world while it and they are both alive. Members are destroyed in reverse
  // order, so the entries go before the world, which would otherwise still hold pointers to freed
  // objects.
  ~Impl() {
    for (auto& body : bodies) {
      if (body->body) dynamics->removeRigidBody(body->body.get());
    }
    for (auto& entry : colliders) {
      if (entry->object) dynamics->removeRigidBody(entry->object.get());
    }
  }

  ColliderEntry* Find(const Collider& c) const {
    auto it = byCollider.find(&c);
    return it == byCollider.end() ? nullptr : it->second;
  }

  // ---- building
  int LayerOf(const SceneObject& o) const {
    const int layer = o.layer();
    return layer >= 0 && layer < kPhysicsLayerCount ? layer : -1;
  }
  // Asked again on every Attach, as the answer changes with the trigger flag and with the
  // Rigidbody, whose body_ is null while it is disabled.
  bool WantsPart(const ColliderEntry& e) const {
    if (e.controller || e.collider->isTrigger || e.collider->followsOnly()) return false;
    const Rigidbody* rb = e.collider->sceneObject().GetComponent<Rigidbody>();
    return rb && rb->body_;
  }
  void AddObject(btRigidBody& object, const Participant& p) {
    dynamics->addRigidBody(&object);
    // Set after adding, because addRigidBody itself puts static objects to sleep. Bullet skips
    // pairs in which neither object is active, so static triggers stay awake to notice sleeping
    // bodies, and kinematic objects stay awake so that their motion is tracked. Solid static
    // colliders are put back to sleep by the next line.
    if (p.motion != Motion::Dynamic) object.forceActivationState(DISABLE_DEACTIVATION);
    if (p.motion == Motion::Static && !p.trigger) object.forceActivationState(ISLAND_SLEEPING);
  }
  void RemoveObject(std::unique_ptr<btRigidBody>& object) {
    if (!object) return;
    dynamics->removeRigidBody(object.get());
    object.reset();
  }

  // Records the snapshots that SyncCollider compares, then files the collider as a part or as its
  // own object. Any earlier object of this entry must be gone already, since the shape it points
  // to is replaced here.
  void Attach(ColliderEntry& e) {
    const Collider& c = *e.collider;
    const SceneObject& o = c.sceneObject();
    const ObjectPose pose = PoseOf(o);
    e.key = c.shapeKey();
    e.scale = pose.scale;
    e.trigger = c.isTrigger;
    e.layer = o.layer();
    if (WantsPart(e)) {
      PhysicsBody* body = o.GetComponent<Rigidbody>()->body_;
      e.body = body;
      body->parts.push_back(&e);
      RebuildBody(*body);
      return;
    }
    e.shape = {};
    c.BuildShape(pose.scale, e.shape);
    e.participant = {&e, nullptr, Motion::Static, c.isTrigger, LayerOf(o)};
    // Colliders expected to move are kinematic, so Bullet derives a velocity for them, and a
    // trigger among them can pair with static colliders.
    if (e.controller || c.attachedRigidbody()) e.participant.motion = Motion::Kinematic;
    if (e.collider->followsOnly()) WarnIfFollowingDynamic(e);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, e.shape.shape.get());
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e.participant);
    int flags = e.object->getCollisionFlags();
    if (e.participant.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Placed before it is added, so that its broadphase box starts out at the right pose.
    PlaceStandalone(e, pose, true);
    AddObject(*e.object, e.participant);
  }

  // The order matters: the body is rebuilt without this part, or the standalone object removed,
  // before the shape is freed, because until then Bullet still points to it.
  void Detach(ColliderEntry& e) {
    if (PhysicsBody* body = e.body) {
      e.body = nullptr;
      std::erase(body->parts, &e);
      RebuildBody(*body);
    }
    RemoveObject(e.object);
    e.shape = {};
  }

  void WarnIfFollowingDynamic(const ColliderEntry& e) {
    const Rigidbody* rb = e.collider->sceneObject().GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled() && !rb->isKinematic) {
      owner->world_->log().Warning("MeshCollider on '" + e.collider->sceneObject().name() +
                                   "' only follows its dynamic Rigidbody");
    }
  }

  // A controller's capsule stays upright whatever the object's rotation. With centre (0, 1, 0),
  // scale 2 and the object turned 180 degrees about x, a controller's shape sits 2 above the
  // object and another collider's 2 below.
  static btTransform StandaloneTransform(const ColliderEntry& e, const ObjectPose& pose) {
    const Vector3 offset = Vector3::Scale(e.collider->center, pose.scale);
    if (e.controller) return ToBt(pose.position + offset, Quaternion::Identity());
    return ToBt(pose.position + pose.rotation * offset, pose.rotation);
  }

  void PlaceStandalone(ColliderEntry& e, const ObjectPose& pose, bool jump) {
    e.position = pose.position;
    e.rotation = pose.rotation;
    const btTransform t = StandaloneTransform(e, pose);
    e.object->setWorldTransform(t);
    // A kinematic object that moves keeps its old pose as the start of the step, so Bullet
    // sees its velocity; anything else simply is at the new pose.
    if (jump || e.participant.motion == Motion::Static) e.object->setInterpolationWorldTransform(t);
    // There is no broadphase handle until the object is added. Afterwards the box is refreshed
    // here, as the step does not do so for sleeping static objects.
    if (e.object->getBroadphaseHandle()) dynamics->updateSingleAabb(e.object.get());
  }

  // Makes the body's Bullet object again from its parts and fields, keeping its motion.
  void RebuildBody(PhysicsBody& b) {
    Rigidbody& rb = *b.rigidbody;
    const SceneObject& o = rb.sceneObject();
    // Velocities and pending forces are carried over, so a force added before a rebuild still acts
    // in the next step.
    btVector3 linear(0, 0, 0), angular(0, 0, 0), force(0, 0, 0), torque(0, 0, 0);
    if (b.body) {
      linear = b.body->getLinearVelocity();
      angular = b.body->getAngularVelocity();
      force = b.body->getTotalForce();
      torque = b.body->getTotalTorque();
      RemoveObject(b.body);
    }
    b.compound.reset();
    const ObjectPose pose = PoseOf(o);
    btCollisionShape* shape = &b.empty;
    b.offset = {};
    // A single part is used directly, and offset holds its scaled centre: centre (0, 1, 0) at
    // scale 2 puts the Bullet origin 2 above the object. With several parts the centres go into
    // the compound's children and offset stays zero. childIndex must equal the position in parts,
    // since EntryOf looks parts up by it.
    if (b.parts.size() == 1) {
      ColliderEntry& part = *b.parts[0];
      part.shape = {};
      part.collider->BuildShape(pose.scale, part.shape);
      part.childIndex = 0;
      shape = part.shape.shape.get();
      b.offset = Vector3::Scale(part.collider->center, pose.scale);
    } else if (b.parts.size() > 1) {
      b.compound = std::make_unique<btCompoundShape>();
      for (std::size_t i = 0; i < b.parts.size(); ++i) {
        ColliderEntry& part = *b.parts[i];
        part.shape = {};
        part.collider->BuildShape(pose.scale, part.shape);
        part.childIndex = static_cast<int>(i);
        const Vector3 local = Vector3::Scale(part.collider->center, pose.scale);
        b.compound->addChildShape(ToBt(local, Quaternion::Identity()), part.shape.shape.get());
      }
      shape = b.compound.get();
    }
    for (ColliderEntry* part : b.parts) {
      part->key = part->collider->shapeKey();
      part->scale = pose.scale;
      part->trigger = part->collider->isTrigger;
      part->layer = part->collider->sceneObject().layer();
    }
    b.kinematic = rb.isKinematic;
    b.participant = {nullptr, &b, b.kinematic ? Motion::Kinematic : Motion::Dynamic, false,
                     LayerOf(o)};
    // Bullet treats zero mass as immovable, so a dynamic body gets at least a tiny one.
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
      if (b.parts.empty()) {
        // Without colliders there is no shape to take inertia from, so that of a unit cube is
        // used: mass 3 gives 0.5 about each axis.
        inertia = btVector3(1, 1, 1) * (mass / 6.0f);
      } else {
        shape->calculateLocalInertia(mass, inertia);
      }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.participant);
    // Otherwise addRigidBody would overwrite the body's own gravity with the world's and undo
    // useGravity.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setSleepingThresholds(0.05f, 0.05f);
    if (b.kinematic) {
      b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    const btTransform t = ToBt(pose.position + pose.rotation * b.offset, pose.rotation);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    // All three poses start equal, so the next sync sees no teleport and interpolation does not
    // blend from a pose before the rebuild.
    b.writtenPosition = b.previousPosition = b.currentPosition = pose.position;
    b.writtenRotation = b.previousRotation = b.currentRotation = pose.rotation;
    b.mass = mass;
    b.drag = b.angularDrag = -1;  // ApplyFields sets them
    ApplyFields(b);
    // Follows ApplyFields, so restored forces are already subject to the current constraints. A
    // body that is now kinematic drops them.
    if (!b.kinematic) {
      b.body->setLinearVelocity(linear);
      b.body->setAngularVelocity(angular);
      b.body->applyCentralForce(force);
      b.body->applyTorque(torque);
    }
    // Added last: the pair filter reads the participant as soon as the object enters the
    // broadphase.
    AddObject(*b.body, b.participant);
  }

  void ApplyFields(PhysicsBody& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // The second comparison covers masses below the minimum: mass 0 is stored as 1e-7 and would
    // otherwise look changed at every step.
    if (!b.kinematic && rb.mass != b.mass && std::max(rb.mass, 1e-7f) != b.mass) {
      const float mass = std::max(rb.mass, 1e-7f);
      btVector3 inertia(1, 1, 1);
      inertia *= mass / 6.0f;
      if (!b.parts.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      b.mass = mass;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      body.setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
    }
    // Set on every call, so changes to useGravity or to the world's gravity need no tracking.
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(owner->gravity_) : btVector3(0, 0, 0));
    using C = RigidbodyConstraints;
    body.setLinearFactor(
        FactorOf(rb.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    body.setAngularFactor(
        FactorOf(rb.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
  }

  // ---- each fixed step
  bool PartsChanged(const PhysicsBody& b, Vector3 scale) const {
    // Compares with the snapshots RebuildBody took. Scale counts because it is built into the
    // shapes, so a new scale needs new shapes and not just a new pose.
    for (const ColliderEntry* part : b.parts) {
      if (part->collider->shapeKey() != part->key || part->collider->isTrigger ||
          part->collider->sceneObject().layer() != part->layer || !(scale == part->scale)) {
        return true;
      }
    }
    return false;
  }

  // Re-files a collider whose trigger flag changed, so it joins or leaves its body's shape.
  void Refile(ColliderEntry& e) {
    Detach(e);
    Attach(e);
  }

  void SyncColliders() {
    // The full pass below covers the newly enabled colliders too.
    fresh.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
  }

  // Colliders enabled since the last step are usually set up right after (AddComponent, then
  // the size): queries read those fields first.
  void SyncFresh() {
    // The list is emptied first, so each entry is handled once. Colliders destroyed or disabled in
    // the meantime are skipped through the null Ref or the failed Find.
    for (const Ref<Collider>& ref : std::exchange(fresh, {})) {
      if (ColliderEntry* e = ref ? Find(*ref) : nullptr) SyncCollider(*e);
    }
    if (!freshBodies) return;
    freshBodies = false;
    for (auto& b : bodies) {
      if (b->fresh) {
        b->fresh = false;
        if (PartsChanged(*b, PoseOf(b->rigidbody->sceneObject()).scale)) RebuildBody(*b);
      }
    }
  }

  void SyncCollider(ColliderEntry& e) {
    // A part moves with its body, and SyncBodies detects its other changes. Only becoming a
    // trigger is handled here, since the part must then leave the body.
    if (e.body) {
      if (e.collider->isTrigger) Refile(e);
      return;
    }
    const Collider& c = *e.collider;
    const SceneObject& o = c.sceneObject();
    const ObjectPose pose = PoseOf(o);
    if (c.isTrigger != e.trigger) {
      Refile(e);
      return;
    }
    if (c.shapeKey() != e.key || !(pose.scale == e.scale) || o.layer() != e.layer) {
      // The object goes first because Attach replaces the shape it uses. The new object also forms
      // its pairs afresh, which a layer change needs.
      RemoveObject(e.object);
      Attach(e);
      return;
    }
    if (!(pose.position == e.position) || !(pose.rotation == e.rotation)) {
      PlaceStandalone(e, pose, false);
    }
  }

  void SyncBodies() {
    for (auto& owned : bodies) {
      PhysicsBody& b = *owned;
      b.fresh = false;
      Rigidbody& rb = *b.rigidbody;
      const ObjectPose pose = PoseOf(rb.sceneObject());
      if (rb.isKinematic != b.kinematic || rb.sceneObject().layer() != b.participant.layer ||
          PartsChanged(b, pose.scale)) {
        RebuildBody(b);
        // The rebuild has already applied the fields and the pose.
        continue;
      }
      ApplyFields(b);
      // The written pose is what the transform read back after the physics last set it, so any
      // difference means other code moved the object.
      if (pose.position == b.writtenPosition && pose.rotation == b.writtenRotation) continue;
      const btTransform t = ToBt(pose.position + pose.rotation * b.offset, pose.rotation);
      b.body->setWorldTransform(t);
      b.writtenPosition = pose.position;
      b.writtenRotation = pose.rotation;
      // A kinematic body keeps its old interpolation pose, from which Bullet derives its velocity:
      // 0.1 units in a 0.02 s step is 5 units per second, which it passes on to bodies it pushes.
      if (!b.kinematic) {
        // Moved by code: a teleport, with no motion in between.
        b.body->setInterpolationWorldTransform(t);
        b.previousPosition = b.currentPosition = pose.position;
        b.previousRotation = b.currentRotation = pose.rotation;
        b.body->activate(true);
      }
      dynamics->updateSingleAabb(b.body.get());
    }
  }

  void WriteBack() {
    for (auto& owned : bodies) {
      PhysicsBody& b = *owned;
      // A kinematic body takes its pose from the transform, and a sleeping one has not moved.
      if (b.kinematic || !b.body->isActive()) continue;
      Transform& t = b.rigidbody->transform();
      const btTransform& bt = b.body->getWorldTransform();
      const Quaternion rotation = FromBt(bt.getRotation());
      t.SetRotation(rotation);
      // Reverses the placement in SyncBodies: an unrotated body at height 3 with offset (0, 2, 0)
      // puts the object at height 1.
      t.SetPosition(FromBt(bt.getOrigin()) - rotation * b.offset);
      // What the transform reads back, so that the next step sees no teleport.
      b.writtenPosition = t.position();
      b.writtenRotation = t.rotation();
      b.previousPosition = b.currentPosition;
      b.previousRotation = b.currentRotation;
      b.currentPosition = b.writtenPosition;
      b.currentRotation = b.writtenRotation;
    }
  }

  void Step(float dt) {
    // Colliders go first, since a changed trigger flag can alter a body's parts, which SyncBodies
    // then checks.
    SyncColliders();
    SyncBodies();
    // Saved now because the solver changes velocities on impact, and contacts are to report the
    // speeds before it.
    for (auto& b : bodies) b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
    // Zero substeps makes Bullet advance once by exactly dt, with no time accumulated inside it.
    dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    contacts.Collect(
        dispatcher,
        [this](const btCollisionObject* object, int child) { return EntryOf(object, child); },
        [](const btCollisionObject* object) {
          const Participant* p = ParticipantOf(object);
          if (p && p->body) return p->body->velocityBeforeStep;
          const btRigidBody* body = btRigidBody::upcast(object);
          return body ? FromBt(body->getLinearVelocity()) : Vector3{};
        });
    // Comes last, so message handlers see the poses of this step.
    contacts.Dispatch();
  }

  void Interpolate(const Time& time) {
    if (time.fixedDeltaTime <= 0.0f) return;
    // With fixedTime 1.00, time 1.005 and a step of 0.02, alpha is 0.25: a quarter of the way from
    // the previous pose to the current one. What is shown therefore trails the simulation by up to
    // one step.
    const float alpha = Clamp01(static_cast<float>((time.time - time.fixedTime) /
                                                   static_cast<double>(time.fixedDeltaTime)));
    for (auto& owned : bodies) {
      PhysicsBody& b = *owned;
      if (b.kinematic || b.rigidbody->interpolation != RigidbodyInterpolation::Interpolate) {
        continue;
      }
      Transform& t = b.rigidbody->transform();
      t.SetRotation(Quaternion::Slerp(b.previousRotation, b.currentRotation, alpha));
      t.SetPosition(Vector3::Lerp(b.previousPosition, b.currentPosition, alpha));
      // Recorded so that the next SyncBodies does not take the interpolated pose for a teleport;
      // the Bullet object keeps the simulated one.
      b.writtenPosition = t.position();
      b.writtenRotation = t.rotation();
    }
  }

  // ---- queries
  ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const {
    const Participant* p = ParticipantOf(object);
    if (!p) return nullptr;
    if (p->entry) return p->entry;
    const auto& parts = p->body->parts;
    // A body without colliders has nothing to report. An index outside the parts falls back to the
    // first one.
    if (parts.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size()) {
      return parts[static_cast<std::size_t>(childIndex)];
    }
    return parts[0];
  }
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const {
    const ColliderEntry* e = EntryOf(object, childIndex);
    return e ? e->collider : nullptr;
  }

  // A query hit from a ray result (for a mesh, with its triangle and texture coordinate).
  RaycastHit MakeRayHit(Vector3 origin, Vector3 dir, float length, const RayCandidate& c) const;

  PhysicsWorld* owner;
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared after the configuration, dispatcher, broadphase and solver it points to, so it is
  // destroyed before them.
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  // Held by pointer so that addresses stay fixed as the vectors grow: user pointers, parts and
  // byCollider refer to the entries directly.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<const Collider*, ColliderEntry*> byCollider;
  std::uint64_t nextId = 1;
  std::vector<Ref<Collider>> fresh;
  bool freshBodies = false;
  ContactDispatch contacts;
  World::HookId stepHook = 0;
  World::HookId interpolateHook = 0;
};

}  // namespace lumora::engine

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/contact_dispatch.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_entries.h"

namespace lumora::engine {

namespace {

// Bullet's rays need an end; "unlimited" queries stop this far away.
constexpr float kLongestRay = 1.0e5f;

Participant* ParticipantOf(const btCollisionObject* object) {
  return object ? static_cast<Participant*>(object->getUserPointer()) : nullptr;
}

bool LayerInMask(int layer, std::uint32_t mask) {
  return layer >= 0 && layer < kPhysicsLayerCount && (mask & (1u << layer)) != 0;
}

// Which pairs Bullet looks at: layers that collide, never two static objects, and solid pairs
// only when one side is dynamic (triggers also watch kinematic and static colliders).
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const std::array<std::uint32_t, kPhysicsLayerCount>& masks)
      : masks_(&masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const Participant* pa = ParticipantOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Participant* pb = ParticipantOf(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!pa || !pb) return true;
    if (pa->layer < 0 || pb->layer < 0 || !LayerInMask(pb->layer, (*masks_)[pa->layer])) {
      return false;
    }
    if (pa->motion == Motion::Static && pb->motion == Motion::Static) return false;
    if (pa->trigger || pb->trigger) return true;
    return pa->motion == Motion::Dynamic || pb->motion == Motion::Dynamic;
  }

 private:
  const std::array<std::uint32_t, kPhysicsLayerCount>* masks_;
};

float DampingOf(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }

btVector3 FactorOf(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                   RigidbodyConstraints z) {
  return {HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f,
          HasConstraint(c, z) ? 0.0f : 1.0f};
}

struct ObjectPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

ObjectPose PoseOf(const SceneObject& o) {
  const Transform& t = o.transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

// The query filter: layers, triggers, and one participant left out.
struct QueryFilter {
  std::uint32_t mask = kAllLayers;
  bool triggers = true;
  const Participant* skip = nullptr;
  bool solidNonDynamicOnly = false;

  bool Accepts(const btCollisionObject* object) const {
    const Participant* p = ParticipantOf(object);
    if (!p || p == skip || !LayerInMask(p->layer, mask)) return false;
    if (p->trigger && (!triggers || solidNonDynamicOnly)) return false;
    return !(solidNonDynamicOnly && p->motion == Motion::Dynamic);
  }
};

struct RayCandidate {
  const btCollisionObject* object = nullptr;
  float fraction = 1.0f;
  btVector3 normal;
  int shapePart = -1;
  int triangleIndex = -1;
};

// Collects ray hits: the closest one, or the closest per object.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(QueryFilter filter, bool all) : filter_(filter), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    RayCandidate c;
    c.object = r.m_collisionObject;
    c.fraction = r.m_hitFraction;
    c.normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (r.m_localShapeInfo) {
      c.shapePart = r.m_localShapeInfo->m_shapePart;
      c.triangleIndex = r.m_localShapeInfo->m_triangleIndex;
    }
    m_collisionObject = r.m_collisionObject;
    if (!all_) {
      if (hits.empty() || c.fraction < hits[0].fraction) hits.assign(1, c);
      m_closestHitFraction = hits[0].fraction;
      return m_closestHitFraction;
    }
    auto same = std::find_if(hits.begin(), hits.end(),
                             [&](const RayCandidate& h) { return h.object == c.object; });
    if (same == hits.end()) {
      hits.push_back(c);
    } else if (c.fraction < same->fraction) {
      *same = c;
    }
    return m_closestHitFraction;
  }

  std::vector<RayCandidate> hits;

 private:
  QueryFilter filter_;
  bool all_;
};

class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
 public:
  explicit SweepCollector(QueryFilter filter) : filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    // A shape that already touches at the start is not a hit of the sweep.
    if (r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return m_closestHitFraction;
  }

  const btCollisionObject* object = nullptr;
  btVector3 point, normal;
  int childIndex = -1;

 private:
  QueryFilter filter_;
};

class ContactCollector final : public btCollisionWorld::ContactResultCallback {
 public:
  ContactCollector(QueryFilter filter, const btCollisionObject* query)
      : filter_(filter), query_(query) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != query_ && filter_.Accepts(object);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (cp.getDistance() > 0.0f) return 0;
    const bool queryIsA = a->getCollisionObject() == query_;
    Contact c;
    c.object = queryIsA ? b->getCollisionObject() : a->getCollisionObject();
    c.childIndex = queryIsA ? indexB : indexA;
    // Moving the query shape by this pushes it out of the other object.
    c.push = (queryIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -cp.getDistance();
    contacts.push_back(c);
    return 0;
  }

  struct Contact {
    const btCollisionObject* object;
    int childIndex;
    btVector3 push;
  };
  std::vector<Contact> contacts;

 private:
  QueryFilter filter_;
  const btCollisionObject* query_;
};

}  // namespace

// ---- the Bullet world ---------------------------------------------------------------------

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
  bool WantsPart(const ColliderEntry& e) const {
    if (e.controller || e.collider->isTrigger || e.collider->followsOnly()) return false;
    const Rigidbody* rb = e.collider->sceneObject().GetComponent<Rigidbody>();
    return rb && rb->body_;
  }
  void AddObject(btRigidBody& object, const Participant& p) {
    dynamics->addRigidBody(&object);
    if (p.motion != Motion::Dynamic) object.forceActivationState(DISABLE_DEACTIVATION);
    if (p.motion == Motion::Static && !p.trigger) object.forceActivationState(ISLAND_SLEEPING);
  }
  void RemoveObject(std::unique_ptr<btRigidBody>& object) {
    if (!object) return;
    dynamics->removeRigidBody(object.get());
    object.reset();
  }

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
    e.participant = {&e, nullptr, Motion::Static, c.isTrigger, e.controller, LayerOf(o)};
    if (e.controller || c.attachedRigidbody()) e.participant.motion = Motion::Kinematic;
    if (e.collider->followsOnly()) WarnIfFollowingDynamic(e);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, e.shape.shape.get());
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e.participant);
    int flags = e.object->getCollisionFlags();
    if (e.participant.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    PlaceStandalone(e, pose, true);
    AddObject(*e.object, e.participant);
  }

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
    if (e.object->getBroadphaseHandle()) dynamics->updateSingleAabb(e.object.get());
  }

  // Makes the body's Bullet object again from its parts and fields, keeping its motion.
  void RebuildBody(PhysicsBody& b) {
    Rigidbody& rb = *b.rigidbody;
    const SceneObject& o = rb.sceneObject();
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
    b.participant = {nullptr, &b,    b.kinematic ? Motion::Kinematic : Motion::Dynamic,
                     false,   false, LayerOf(o)};
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
      if (b.parts.empty()) {
        inertia = btVector3(1, 1, 1) * (mass / 6.0f);
      } else {
        shape->calculateLocalInertia(mass, inertia);
      }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.participant);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setSleepingThresholds(0.05f, 0.05f);
    if (b.kinematic) {
      b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    const btTransform t = ToBt(pose.position + pose.rotation * b.offset, pose.rotation);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.writtenPosition = b.previousPosition = b.currentPosition = pose.position;
    b.writtenRotation = b.previousRotation = b.currentRotation = pose.rotation;
    b.mass = mass;
    b.drag = b.angularDrag = -1;  // ApplyFields sets them
    ApplyFields(b);
    if (!b.kinematic) {
      b.body->setLinearVelocity(linear);
      b.body->setAngularVelocity(angular);
      b.body->applyCentralForce(force);
      b.body->applyTorque(torque);
    }
    AddObject(*b.body, b.participant);
  }

  void ApplyFields(PhysicsBody& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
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
    b.useGravity = rb.useGravity;
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(owner->gravity_) : btVector3(0, 0, 0));
    b.constraints = rb.constraints;
    using C = RigidbodyConstraints;
    body.setLinearFactor(
        FactorOf(rb.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    body.setAngularFactor(
        FactorOf(rb.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
  }

  // ---- each fixed step
  bool PartsChanged(const PhysicsBody& b, Vector3 scale) const {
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
    fresh.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
  }

  // Colliders enabled since the last step are usually set up right after (AddComponent, then
  // the size): queries read those fields first.
  void SyncFresh() {
    for (const Ref<Collider>& ref : std::exchange(fresh, {})) {
      if (ColliderEntry* e = ref ? Find(*ref) : nullptr) SyncCollider(*e);
    }
    for (auto& b : bodies) {
      if (b->fresh) {
        b->fresh = false;
        if (PartsChanged(*b, PoseOf(b->rigidbody->sceneObject()).scale)) RebuildBody(*b);
      }
    }
  }

  void SyncCollider(ColliderEntry& e) {
    if (e.body) {
      if (e.collider->isTrigger) Refile(e);
      return;
    }
    const Collider& c = *e.collider;
    const SceneObject& o = c.sceneObject();
    const ObjectPose pose = PoseOf(o);
    if (c.isTrigger != e.trigger || WantsPart(e)) {
      Refile(e);
      return;
    }
    if (c.shapeKey() != e.key || !(pose.scale == e.scale) || o.layer() != e.layer) {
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
        continue;
      }
      ApplyFields(b);
      if (pose.position == b.writtenPosition && pose.rotation == b.writtenRotation) continue;
      const btTransform t = ToBt(pose.position + pose.rotation * b.offset, pose.rotation);
      b.body->setWorldTransform(t);
      b.writtenPosition = pose.position;
      b.writtenRotation = pose.rotation;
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
      if (b.kinematic || !b.body->isActive()) continue;
      Transform& t = b.rigidbody->transform();
      const btTransform& bt = b.body->getWorldTransform();
      const Quaternion rotation = FromBt(bt.getRotation());
      t.SetRotation(rotation);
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
    SyncColliders();
    SyncBodies();
    for (auto& b : bodies) b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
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
    contacts.Dispatch();
  }

  void Interpolate(const Time& time) {
    if (time.fixedDeltaTime <= 0.0f) return;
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

  RaycastHit MakeRayHit(Vector3 origin, Vector3 dir, float length, const RayCandidate& c) const {
    RaycastHit hit;
    const bool compound = ParticipantOf(c.object) && ParticipantOf(c.object)->body;
    hit.collider = ColliderOf(c.object, compound ? c.triangleIndex : -1);
    hit.distance = c.fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(c.normal).Normalized();
    const auto* mesh = dynamic_cast<const MeshCollider*>(hit.collider);
    if (mesh && c.triangleIndex >= 0)
      FillTriangle(*ParticipantOf(c.object)->entry, *mesh, dir, c.triangleIndex, hit);
    return hit;
  }

  // The triangle's own normal (facing the ray) and the texture coordinate at the hit point,
  // from the triangle's corners in world space.
  static void FillTriangle(const ColliderEntry& e, const MeshCollider& collider, Vector3 dir,
                           int triangle, RaycastHit& hit) {
    const Mesh* mesh = collider.sharedMesh.Get();
    if (!mesh) return;
    const MeshData& data = mesh->data();
    const std::size_t first = static_cast<std::size_t>(triangle) * 3;
    if (first + 2 >= data.indices.size()) return;
    const std::uint32_t idx[3] = {data.indices[first], data.indices[first + 1],
                                  data.indices[first + 2]};
    const btTransform& t = e.object->getWorldTransform();
    Vector3 v[3];
    for (int i = 0; i < 3; ++i) {
      if (idx[i] >= data.positions.size()) return;
      v[i] = FromBt(t * ToBt(Vector3::Scale(data.positions[idx[i]], e.scale)));
    }
    hit.triangleIndex = triangle;
    const Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]).Normalized();
    hit.normal = Vector3::Dot(n, dir) > 0.0f ? -n : n;
    const Vector3 e0 = v[1] - v[0], e1 = v[2] - v[0], p = hit.point - v[0];
    const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
    const float d20 = Vector3::Dot(p, e0), d21 = Vector3::Dot(p, e1);
    const float denom = d00 * d11 - d01 * d01;
    if (denom == 0.0f) return;
    const float b1 = (d11 * d20 - d01 * d21) / denom;
    const float b2 = (d00 * d21 - d01 * d20) / denom;
    hit.barycentricCoordinate = {1.0f - b1 - b2, b1, b2};
    if (data.uvs.size() != data.positions.size()) return;
    const Vector2 uv0 = data.uvs[idx[0]], uv1 = data.uvs[idx[1]], uv2 = data.uvs[idx[2]];
    hit.textureCoord = uv0 * (1.0f - b1 - b2) + uv1 * b1 + uv2 * b2;
  }

  PhysicsWorld* owner;
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<const Collider*, ColliderEntry*> byCollider;
  std::uint64_t nextId = 1;
  std::vector<Ref<Collider>> fresh;
  ContactDispatch contacts;
  World::HookId stepHook = 0;
  World::HookId interpolateHook = 0;
};

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
  for (int i = 0; i < kPhysicsLayerCount; ++i)
    layerMasks_[static_cast<std::size_t>(i)] = kAllLayers;
}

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
  // Pairs that exist now must be looked at again: re-adding every object does that.
  for (auto& e : impl_->colliders) {
    if (!e->object) continue;
    impl_->dynamics->removeRigidBody(e->object.get());
    impl_->AddObject(*e->object, e->participant);
  }
  for (auto& body : impl_->bodies) {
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
  const std::uint64_t id = e->id;
  std::erase_if(impl_->colliders, [&](const auto& owned) { return owned.get() == e; });
  impl_->contacts.End(id);
}

void PhysicsWorld::Add(Rigidbody& rb) {
  Impl& im = impl();
  if (rb.body_) return;
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  b.rigidbody = &rb;
  b.ref = &rb;
  rb.body_ = &b;
  b.fresh = true;
  im.bodies.push_back(std::move(owned));
  im.RebuildBody(b);
  // Colliders of this object join the body; those below it now move with it.
  const SceneObject& o = rb.sceneObject();
  for (std::size_t i = 0; i < im.colliders.size(); ++i) {
    ColliderEntry& e = *im.colliders[i];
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
        body.applyCentralForce(f * b->mass);
        break;
      case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
      case ForceMode::VelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    return;
  }
  // Torque that gives an angular acceleration or velocity change regardless of inertia.
  auto inertiaTimes = [&](const btVector3& w) {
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
  position = FromBt(t.getOrigin()) - rotation * b->offset;
  return true;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
  return rb.body_ && !rb.body_->kinematic && !rb.body_->body->isActive();
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
  if (rb.body_) rb.body_->body->activate(true);
}

// ---- queries -----------------------------------------------------------------------------

namespace {

bool QueriesTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::UseGlobal ? global : q == QueryTriggerInteraction::Collide;
}

float RayLength(float maxDistance) {
  return std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  if (!impl_) return false;
  impl_->SyncFresh();
  const Vector3 dir = ray.direction.Normalized();
  const float length = RayLength(maxDistance);
  if (length <= 0.0f || dir.SqrMagnitude() == 0.0f) return false;
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  RayCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)}, false);
  impl_->dynamics->rayTest(from, to, collect);
  if (collect.hits.empty()) return false;
  const RayCandidate& c = collect.hits[0];
  hit = impl_->MakeRayHit(ray.origin, dir, length, c);
  return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (!impl_) return hits;
  impl_->SyncFresh();
  const Vector3 dir = ray.direction.Normalized();
  const float length = RayLength(maxDistance);
  if (length <= 0.0f || dir.SqrMagnitude() == 0.0f) return hits;
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  RayCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)}, true);
  impl_->dynamics->rayTest(from, to, collect);
  for (const RayCandidate& c : collect.hits) {
    RaycastHit h = impl_->MakeRayHit(ray.origin, dir, length, c);
    if (h.collider) hits.push_back(h);
  }
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool PhysicsWorld::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                              std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  if (!impl_ || radius <= 0.0f) return false;
  impl_->SyncFresh();
  const Vector3 dir = ray.direction.Normalized();
  const float length = RayLength(maxDistance);
  if (length <= 0.0f || dir.SqrMagnitude() == 0.0f) return false;
  btSphereShape sphere(radius);
  SweepCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)});
  const btTransform from = ToBt(ray.origin, Quaternion::Identity());
  const btTransform to = ToBt(ray.origin + dir * length, Quaternion::Identity());
  impl_->dynamics->convexSweepTest(&sphere, from, to, collect);
  if (!collect.object) return false;
  hit = {};
  hit.collider = impl_->ColliderOf(collect.object, collect.childIndex);
  hit.point = FromBt(collect.point);
  hit.normal = FromBt(collect.normal).Normalized();
  hit.distance = collect.m_closestHitFraction * length;
  return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  if (!impl_ || radius < 0.0f) return found;
  impl_->SyncFresh();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(ToBt(position, Quaternion::Identity()));
  ContactCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)}, &query);
  impl_->dynamics->contactTest(&query, collect);
  for (const auto& c : collect.contacts) {
    Collider* collider = impl_->ColliderOf(c.object, c.childIndex);
    if (collider && std::find(found.begin(), found.end(), collider) == found.end()) {
      found.push_back(collider);
    }
  }
  return found;
}

// ---- the character mover -----------------------------------------------------------------

bool PhysicsWorld::SweepController(const CharacterController& controller, Vector3 from, Vector3 to,
                                   SweepHit& hit) {
  if (!impl_ || (to - from).SqrMagnitude() == 0.0f) return false;
  const ColliderEntry* self = impl_->Find(controller);
  if (!self || !self->shape.shape) return false;
  const int layer = self->participant.layer;
  QueryFilter filter{layer >= 0 ? layerMasks_[static_cast<std::size_t>(layer)] : 0u, false,
                     &self->participant, true};
  SweepCollector collect(filter);
  const auto* shape = static_cast<const btConvexShape*>(self->shape.shape.get());
  impl_->dynamics->convexSweepTest(shape, ToBt(from, Quaternion::Identity()),
                                   ToBt(to, Quaternion::Identity()), collect);
  if (!collect.object) return false;
  hit.collider = impl_->ColliderOf(collect.object, collect.childIndex);
  hit.point = FromBt(collect.point);
  hit.normal = FromBt(collect.normal).Normalized();
  if (Vector3::Dot(hit.normal, to - from) > 0.0f) hit.normal = -hit.normal;
  hit.fraction = collect.m_closestHitFraction;
  return hit.collider != nullptr;
}

bool PhysicsWorld::ProbeSurface(const CharacterController& controller, Vector3 from, float length,
                                Vector3& normal) {
  if (!impl_) return false;
  const ColliderEntry* self = impl_->Find(controller);
  if (!self) return false;
  const int layer = self->participant.layer;
  QueryFilter filter{layer >= 0 ? layerMasks_[static_cast<std::size_t>(layer)] : 0u, false,
                     &self->participant, true};
  RayCollector collect(filter, false);
  impl_->dynamics->rayTest(ToBt(from), ToBt(from + Vector3{0, -length, 0}), collect);
  if (collect.hits.empty()) return false;
  normal = FromBt(collect.hits[0].normal).Normalized();
  return true;
}

Vector3 PhysicsWorld::Depenetrate(const CharacterController& controller, Vector3 center) {
  if (!impl_) return center;
  const ColliderEntry* self = impl_->Find(controller);
  if (!self || !self->shape.shape) return center;
  const int layer = self->participant.layer;
  QueryFilter filter{layer >= 0 ? layerMasks_[static_cast<std::size_t>(layer)] : 0u, false,
                     &self->participant, true};
  btCollisionObject query;
  query.setCollisionShape(self->shape.shape.get());
  for (int pass = 0; pass < 4; ++pass) {
    query.setWorldTransform(ToBt(center, Quaternion::Identity()));
    ContactCollector collect(filter, &query);
    impl_->dynamics->contactTest(&query, collect);
    if (collect.contacts.empty()) break;
    btVector3 push(0, 0, 0);
    for (const auto& c : collect.contacts) {
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(c.push[i]) > std::fabs(push[i])) push[i] = c.push[i];
      }
    }
    center += FromBt(push);
  }
  return center;
}

}  // namespace lumora::engine

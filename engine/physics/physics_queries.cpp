/*
 * Answers ray, sphere-sweep and overlap queries against the Bullet world, and gives the character
 * mover its sweep, its downward probe and its push-out. Each query builds a QueryFilter and wraps
 * it in a collector, which Bullet asks what to test and then feeds with results. The public
 * queries and Depenetrate call SyncFresh before they touch the Bullet world, while SweepController
 * and ProbeSurface use it as it stands. Rays and sweeps are reported as a fraction of the segment
 * tested, so a distance is that fraction times the length.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world_impl.h"

namespace lumora::engine {

namespace {

// Bullet's rays need an end; "unlimited" queries stop this far away.
constexpr float kLongestRay = 1.0e5f;

// The query filter: layers, triggers, and one participant left out.
struct QueryFilter {
  std::uint32_t mask = kAllLayers;
  bool triggers = true;
  const Participant* skip = nullptr;
  // Set for the character mover: triggers are refused whatever the flag above says, and so are
  // dynamic bodies, which leaves static and kinematic solids.
  bool solidNonDynamicOnly = false;

  bool Accepts(const btCollisionObject* object) const {
    const Participant* p = ParticipantOf(object);
    if (!p || p == skip || !LayerInMask(p->layer, mask)) return false;
    if (p->trigger && (!triggers || solidNonDynamicOnly)) return false;
    return !(solidNonDynamicOnly && p->motion == Motion::Dynamic);
  }
};

// Collects ray hits: the closest one, or the closest per object.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(QueryFilter filter, bool all) : filter_(filter), all_(all) {}

  // Bullet asks this before it tests the shape, so a refused object cannot shorten the ray and
  // hide what lies behind it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    RayCandidate c;
    c.object = r.m_collisionObject;
    c.fraction = r.m_hitFraction;
    // Bullet may give the normal in the object's own space; a direction takes only the rotation
    // part of the transform.
    c.normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The index means a triangle for a mesh and a child shape for a compound; MakeRayHit tells the
    // two apart. Other shapes come without this info and keep the default.
    if (r.m_localShapeInfo) {
      c.triangleIndex = r.m_localShapeInfo->m_triangleIndex;
    }
    m_collisionObject = r.m_collisionObject;
    // Lowering m_closestHitFraction lets Bullet drop anything farther: after a hit at 0.4, one at
    // 0.6 no longer matters.
    if (!all_) {
      if (hits.empty() || c.fraction < hits[0].fraction) hits.assign(1, c);
      m_closestHitFraction = hits[0].fraction;
      return m_closestHitFraction;
    }
    // Hits are merged by Bullet object, so a mesh crossed at 0.3 and 0.7 gives one candidate at
    // 0.3, and a body made of several colliders gives one for the whole body.
    auto same = std::find_if(hits.begin(), hits.end(),
                             [&](const RayCandidate& h) { return h.object == c.object; });
    if (same == hits.end()) {
      hits.push_back(c);
    } else if (c.fraction < same->fraction) {
      *same = c;
    }
    // Nothing lowers the fraction in this mode, so it stays at its initial 1 and Bullet searches
    // the full length of the ray.
    return m_closestHitFraction;
  }

  std::vector<RayCandidate> hits;

 private:
  QueryFilter filter_;
  bool all_;
};

// Keeps the nearest hit of a convex shape moved along a line; object stays null when nothing was
// hit, which is what the callers test.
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
    // Bullet can also report points that are near without touching; a positive distance is a gap.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the query as either side. The normal points from B towards A, so the query
    // is pushed along it as A and against it as B: a normal of (0, 1, 0) at distance -0.2 gives
    // (0, 0.2, 0) or (0, -0.2, 0).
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

// The triangle's own normal (facing the ray) and the texture coordinate at the hit point,
// from the triangle's corners in world space.
void FillTriangle(const ColliderEntry& e, const MeshCollider& collider, Vector3 dir, int triangle,
                  RaycastHit& hit) {
  const Mesh* mesh = collider.sharedMesh.Get();
  if (!mesh) return;
  const MeshData& data = mesh->data();
  // Three indices per triangle: triangle 4 uses indices 12, 13 and 14. An index out of range
  // returns before hit is changed, so Bullet's normal and the triangle index of -1 stay.
  const std::size_t first = static_cast<std::size_t>(triangle) * 3;
  if (first + 2 >= data.indices.size()) return;
  const std::uint32_t idx[3] = {data.indices[first], data.indices[first + 1],
                                data.indices[first + 2]};
  const btTransform& t = e.object->getWorldTransform();
  Vector3 v[3];
  for (int i = 0; i < 3; ++i) {
    if (idx[i] >= data.positions.size()) return;
    // The Bullet shape was built at e.scale, so the corners get the same scale before the object's
    // pose.
    v[i] = FromBt(t * ToBt(Vector3::Scale(data.positions[idx[i]], e.scale)));
  }
  hit.triangleIndex = triangle;
  const Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]).Normalized();
  hit.normal = Vector3::Dot(n, dir) > 0.0f ? -n : n;
  const Vector3 e0 = v[1] - v[0], e1 = v[2] - v[0], p = hit.point - v[0];
  const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
  const float d20 = Vector3::Dot(p, e0), d21 = Vector3::Dot(p, e1);
  const float denom = d00 * d11 - d01 * d01;
  // A triangle without area has no barycentric coordinates; the index and normal set above are
  // kept.
  if (denom == 0.0f) return;
  // Solves p = b1 * e0 + b2 * e1 in the triangle's plane. With e0 = (2, 0, 0), e1 = (0, 2, 0) and
  // p = (0.5, 1, 0), denom is 16, b1 is 4 / 16 = 0.25 and b2 is 8 / 16 = 0.5, leaving 0.25 for the
  // first corner.
  const float b1 = (d11 * d20 - d01 * d21) / denom;
  const float b2 = (d00 * d21 - d01 * d20) / denom;
  hit.barycentricCoordinate = {1.0f - b1 - b2, b1, b2};
  if (data.uvs.size() != data.positions.size()) return;
  const Vector2 uv0 = data.uvs[idx[0]], uv1 = data.uvs[idx[1]], uv2 = data.uvs[idx[2]];
  hit.textureCoord = uv0 * (1.0f - b1 - b2) + uv1 * b1 + uv2 * b2;
}

}  // namespace

RaycastHit PhysicsWorld::Impl::MakeRayHit(Vector3 origin, Vector3 dir, float length,
                                          const RayCandidate& c) const {
  RaycastHit hit;
  // Only a body's compound reports a child index to pick a collider by; for a standalone object
  // the index may be a triangle, so -1 is passed instead.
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

// ---- queries -----------------------------------------------------------------------------

namespace {

bool QueriesTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::UseGlobal ? global : q == QueryTriggerInteraction::Collide;
}

// An infinite distance becomes kLongestRay, since infinity would give no usable end point, and a
// longer finite one is cut to it. A negative distance passes through for the callers to reject.
float RayLength(float maxDistance) {
  return std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::CastRay(const Ray& ray, float maxDistance,
                                              std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers, bool all) {
  std::vector<RaycastHit> hits;
  if (!impl_) return hits;
  impl_->SyncFresh();
  const Vector3 dir = ray.direction.Normalized();
  const float length = RayLength(maxDistance);
  if (length <= 0.0f || dir.SqrMagnitude() == 0.0f) return hits;
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  RayCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)}, all);
  impl_->dynamics->rayTest(from, to, collect);
  for (const RayCandidate& c : collect.hits) {
    RaycastHit h = impl_->MakeRayHit(ray.origin, dir, length, c);
    if (h.collider) hits.push_back(h);
  }
  // Bullet reports hits in no set order of distance.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Leaves hit untouched when nothing is struck.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  const std::vector<RaycastHit> hits = CastRay(ray, maxDistance, layerMask, triggers, false);
  if (hits.empty()) return false;
  hit = hits[0];
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  return CastRay(ray, maxDistance, layerMask, triggers, true);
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
  // How far the sphere's centre travels, not the distance to hit.point: radius 0.5 against a wall
  // 10 away gives about 9.5.
  hit.distance = collect.m_closestHitFraction * length;
  return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  if (!impl_ || radius < 0.0f) return found;
  impl_->SyncFresh();
  // A zero radius is accepted and tested as a tiny sphere.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(ToBt(position, Quaternion::Identity()));
  ContactCollector collect({layerMask, QueriesTriggers(triggers, queriesHitTriggers)}, &query);
  impl_->dynamics->contactTest(&query, collect);
  for (const auto& c : collect.contacts) {
    Collider* collider = impl_->ColliderOf(c.object, c.childIndex);
    // Several contact points can belong to one collider, which is listed once.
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
  // The mover meets only the layers its own layer collides with; outside 0..31 the mask is 0 and
  // nothing is hit.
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
  // Turns the normal against the movement when it comes the other way round.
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
  // Straight down in world space, whatever the controller's rotation.
  impl_->dynamics->rayTest(ToBt(from), ToBt(from + Vector3{0, -length, 0}), collect);
  if (collect.hits.empty()) return false;
  normal = FromBt(collect.hits[0].normal).Normalized();
  return true;
}

Vector3 PhysicsWorld::Depenetrate(const CharacterController& controller, Vector3 center) {
  if (!impl_) return center;
  impl_->SyncFresh();  // a controller added this frame moves with the size it was given
  const ColliderEntry* self = impl_->Find(controller);
  if (!self || !self->shape.shape) return center;
  const int layer = self->participant.layer;
  QueryFilter filter{layer >= 0 ? layerMasks_[static_cast<std::size_t>(layer)] : 0u, false,
                     &self->participant, true};
  btCollisionObject query;
  query.setCollisionShape(self->shape.shape.get());
  // Leaving one object can push the shape into another, so contacts are taken again at the new
  // centre; after four passes the last centre is returned even if something still overlaps.
  for (int pass = 0; pass < 4; ++pass) {
    query.setWorldTransform(ToBt(center, Quaternion::Identity()));
    ContactCollector collect(filter, &query);
    impl_->dynamics->contactTest(&query, collect);
    if (collect.contacts.empty()) break;
    btVector3 push(0, 0, 0);
    for (const auto& c : collect.contacts) {
      // Takes the strongest push per axis rather than the sum, so four points on one floor, each
      // 0.1 deep, lift the shape by 0.1 and not 0.4.
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(c.push[i]) > std::fabs(push[i])) push[i] = c.push[i];
      }
    }
    center += FromBt(push);
  }
  return center;
}

}  // namespace lumora::engine

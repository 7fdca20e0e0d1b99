/*
 * Runs one physics scene through two implementations, so that the cost of the engine's layer over
 * Bullet can be read from the difference. MakeLayout computes the positions without any
 * randomness, and both benchmarks build from it, which gives them identical starts. Each then
 * repeats the same cycle: reset the balls when due, advance one step, count trigger messages and
 * cast the rays. A change to shapes, damping, reset or counting on one side has to be made on the
 * other too, or the times stop being comparable.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

// One fixed step of a small scene and 50 ray casts, once through the engine's components and
// once on bare Bullet set up the same way: N bodies, of which 50 are dynamic spheres dropped
// onto a floor of static tiles, 8 static triggers in their way, the rest static tiles. Every
// 120 steps the spheres are put back up, at rest, so the step keeps falling, colliding and
// rolling. The counters (trigger messages per step, mean ray distance) show that the two
// simulate alike.

namespace lumora::engine {
namespace {

constexpr int kDynamic = 50;
constexpr int kTriggers = 8;
constexpr int kRays = 50;
// At 0.02 s a step this is 2.4 simulated seconds between resets.
constexpr int kResetEvery = 120;
constexpr float kStep = 0.02f;

// The scene, shared by both versions.
struct Layout {
  std::vector<Vector3> tiles;  // static boxes of 1 x 0.2 x 1
  std::vector<Vector3> drops;  // sphere starts, radius 0.3
  std::vector<Vector3> zones;  // trigger boxes of 2 x 1 x 2
  std::vector<Vector3> rays;   // ray origins, cast straight down 10
};

// Needs at least 58 bodies, since the balls and triggers are taken off first. With 200 there are
// 142 tiles on a grid 12 wide, the square root 11.9 rounded up, whose last row holds only 10.
Layout MakeLayout(int bodies) {
  Layout l;
  const int statics = bodies - kDynamic - kTriggers;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(statics))));
  for (int i = 0; i < statics; ++i) {
    l.tiles.push_back({static_cast<float>(i % side) - side / 2.0f, 0.0f,
                       static_cast<float>(i / side) - side / 2.0f});
  }
  for (int i = 0; i < kDynamic; ++i) {
    // Columns of balls, each a little off the one below so that they topple.
    const float jitter = 0.08f * std::sin(static_cast<float>(i) * 2.3f);
    // Seven balls make a layer, and since i * 3 repeats modulo 7 each layer stands over the one
    // below. Layers are 0.7 apart for balls 0.6 across, so they start without touching; ball 49 is
    // alone in the eighth layer at height 6.9.
    l.drops.push_back({static_cast<float>(i % 7) - 3.0f + jitter,
                       2.0f + static_cast<float>(i / 7) * 0.7f,
                       static_cast<float>((i * 3) % 7) - 3.0f - jitter});
  }
  for (int i = 0; i < kTriggers; ++i) {
    // Four by two boxes side by side, spanning heights 0.5 to 1.5. The lowest balls reach down to
    // 1.7, so every ball starts above the zones and has to fall into them.
    l.zones.push_back(
        {static_cast<float>(i % 4) * 2.0f - 3.0f, 1.0f, static_cast<float>(i / 4) * 2.0f - 1.0f});
  }
  for (int i = 0; i < kRays; ++i) {
    // Height 8 is above the highest ball, and a length of 10 reaches past the floor, whose top is
    // at 0.1. A ray that meets only floor therefore travels 7.9.
    l.rays.push_back(
        {static_cast<float>(i % 10) * 0.7f - 3.5f, 8.0f, static_cast<float>(i / 10) * 0.9f - 2.0f});
  }
  return l;
}

// Adds up enter, stay and exit messages alike; the bare version has to reproduce this sum from its
// contacts.
class ZoneCounter : public Component, public ITriggerHandler {
 public:
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
};

void BM_PhysicsStep(benchmark::State& state) {
  const Layout l = MakeLayout(static_cast<int>(state.range(0)));
  // The frame time and the fixed step are both 0.02 s, so that one frame stands for one physics
  // step.
  FrameRunner runner(kStep);
  World& world = runner.world();
  world.SetFixedDeltaTime(kStep);
  for (Vector3 p : l.tiles) {
    SceneObject& o = world.CreateObject("tile");
    o.transform().SetPosition(p);
    o.AddComponent<BoxCollider>().size = {1, 0.2f, 1};
  }
  for (Vector3 p : l.zones) {
    SceneObject& o = world.CreateObject("zone");
    o.transform().SetPosition(p);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = {2, 1, 2};
    box.isTrigger = true;
    o.AddComponent<ZoneCounter>();
  }
  std::vector<SceneObject*> balls;
  for (Vector3 p : l.drops) {
    SceneObject& o = world.CreateObject("ball");
    o.transform().SetPosition(p);
    o.AddComponent<SphereCollider>().radius = 0.3f;
    o.AddComponent<Rigidbody>();
    balls.push_back(&o);
  }
  PhysicsWorld& physics = world.Global<PhysicsWorld>();
  runner.RunFrames(2);
  int step = 0;
  float hitSum = 0;
  for (auto _ : state) {
    if (++step % kResetEvery == 0) {
      for (std::size_t i = 0; i < balls.size(); ++i) {
        balls[i]->transform().SetPosition(l.drops[i]);
        Rigidbody& body = *balls[i]->GetComponent<Rigidbody>();
        // Moving a ball back does not stop it, so its speed and spin are cleared as well;
        // otherwise each cycle would start with the last one's motion.
        body.SetVelocity({});
        body.SetAngularVelocity({});
      }
    }
    runner.RunFrame();
    for (Vector3 origin : l.rays) {
      RaycastHit hit;
      // A miss adds nothing to the sum, while the mean below still divides by all 50 rays.
      if (physics.Raycast({origin, {0, -1, 0}}, hit, 10.0f)) hitSum += hit.distance;
    }
  }
  int events = 0;
  for (const ZoneCounter* z : world.FindObjectsOfType<ZoneCounter>()) events += z->events;
  // The two versions should agree on these, roughly: they simulate the same scene.
  const double steps = static_cast<double>(state.iterations());
  state.counters["triggerEvents"] = static_cast<double>(events) / steps;
  state.counters["rayDistance"] = static_cast<double>(hitSum) / steps / kRays;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same on Bullet alone: our world's configuration, poses copied out after the step,
// trigger overlaps read from the manifolds, closest-hit rays.
void BM_BulletStepBare(benchmark::State& state) {
  const Layout l = MakeLayout(static_cast<int>(state.range(0)));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
  dynamics.setGravity({0, -9.81f, 0});
  // Bounding boxes are refreshed only for active bodies, which spares the many static tiles from
  // being updated each step.
  dynamics.setForceUpdateAllAabbs(false);
  // Bullet takes half extents, so these are the 1 x 0.2 x 1 tiles and 2 x 1 x 2 zones of the
  // layout.
  btBoxShape tileShape({0.5f, 0.1f, 0.5f});
  btBoxShape zoneShape({1.0f, 0.5f, 1.0f});
  btSphereShape ballShape(0.3f);
  std::vector<std::unique_ptr<btRigidBody>> objects;
  // Creates a body and keeps ownership in `objects`, but leaves adding it to the world to the
  // caller, who may have flags to set first. Mass 0 makes a body static in Bullet and needs no
  // inertia.
  auto add = [&](btCollisionShape* shape, Vector3 p, float mass) -> btRigidBody& {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    objects.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia)));
    btRigidBody& body = *objects.back();
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    return body;
  };
  for (Vector3 p : l.tiles) dynamics.addRigidBody(&add(&tileShape, p, 0));
  std::set<const btCollisionObject*> zones;
  for (Vector3 p : l.zones) {
    btRigidBody& zone = add(&zoneShape, p, 0);
    // The zone still yields contact manifolds but pushes nothing away, which is what makes it a
    // trigger.
    zone.setCollisionFlags(zone.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    dynamics.addRigidBody(&zone);
    // Has to follow addRigidBody, which puts static bodies to sleep. Bullet skips a pair when both
    // bodies sleep, so an awake zone keeps reporting a ball that has come to rest in it.
    zone.forceActivationState(DISABLE_DEACTIVATION);
    zones.insert(&zone);
  }
  std::vector<btRigidBody*> balls;
  for (Vector3 p : l.drops) {
    btRigidBody& ball = add(&ballShape, p, 1.0f);
    // Bullet scales the spin by (1 - damping) to the power of the step time, so this value gives
    // exp(-0.05 t): a factor of about 0.999 per step.
    ball.setDamping(0.0f, 1.0f - std::exp(-0.05f));
    ball.setSleepingThresholds(0.05f, 0.05f);
    dynamics.addRigidBody(&ball);
    balls.push_back(&ball);
  }
  std::vector<btTransform> poses(balls.size());
  std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> overlaps, previous;
  int events = 0;
  // With zero substeps Bullet advances by exactly the time passed in, once, with no accumulator or
  // interpolation.
  for (int i = 0; i < 2; ++i) dynamics.stepSimulation(kStep, 0, kStep);
  int step = 0;
  float hitSum = 0;
  for (auto _ : state) {
    if (++step % kResetEvery == 0) {
      for (std::size_t i = 0; i < balls.size(); ++i) {
        const btTransform t(btQuaternion::getIdentity(),
                            {l.drops[i].x, l.drops[i].y, l.drops[i].z});
        balls[i]->setWorldTransform(t);
        balls[i]->setInterpolationWorldTransform(t);
        balls[i]->setLinearVelocity({0, 0, 0});
        balls[i]->setAngularVelocity({0, 0, 0});
        // A ball that has fallen asleep would stay hanging at its start position unless woken.
        balls[i]->activate(true);
      }
    }
    dynamics.stepSimulation(kStep, 0, kStep);
    for (std::size_t i = 0; i < balls.size(); ++i) poses[i] = balls[i]->getWorldTransform();
    overlaps.clear();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      if (!zones.count(manifold->getBody0()) && !zones.count(manifold->getBody1())) continue;
      for (int c = 0; c < manifold->getNumContacts(); ++c) {
        // Bullet keeps manifolds for pairs that are merely close, so only a contact at distance
        // zero or less counts as touching. One is enough for the pair.
        if (manifold->getContactPoint(c).getDistance() <= 0) {
          overlaps.insert({manifold->getBody0(), manifold->getBody1()});
          break;
        }
      }
    }
    // A new overlap counts 2, for enter and stay, a continuing one 1, and one that ended 1 for its
    // exit. A ball inside a zone for three steps thus adds 2 + 1 + 1, and 1 more on the step
    // after.
    for (const auto& pair : overlaps) events += previous.count(pair) ? 1 : 2;
    for (const auto& pair : previous) events += overlaps.count(pair) ? 0 : 1;
    // This step's overlaps become the previous ones; the other set is cleared before its next use.
    std::swap(overlaps, previous);
    for (Vector3 origin : l.rays) {
      const btVector3 from(origin.x, origin.y, origin.z), to(origin.x, origin.y - 10, origin.z);
      btCollisionWorld::ClosestRayResultCallback hit(from, to);
      dynamics.rayTest(from, to, hit);
      // The fraction is relative to the ray's length of 10, so 0.79 means a distance of 7.9.
      if (hit.hasHit()) hitSum += hit.m_closestHitFraction * 10.0f;
    }
  }
  benchmark::DoNotOptimize(poses.data());
  const double steps = static_cast<double>(state.iterations());
  state.counters["triggerEvents"] = static_cast<double>(events) / steps;
  state.counters["rayDistance"] = static_cast<double>(hitSum) / steps / kRays;
  // The world holds plain pointers, and `objects` is destroyed before it, so the bodies must be
  // taken out first.
  for (auto& body : objects) dynamics.removeRigidBody(body.get());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BulletStepBare)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora::engine

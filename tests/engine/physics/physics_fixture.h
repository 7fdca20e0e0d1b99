/*
 * Shared scene setup for the physics tests. PhysicsScene owns a world whose frames and physics
 * steps have equal length, builds objects with colliders in it and advances it through Step. A
 * ContactRecorder added to an object turns the contact callbacks into lines of text, so a test can
 * compare the order of events with plain strings.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace lumora::engine::testing {

// Writes "<object>:<message> <other object>" for every trigger and collision message.
class ContactRecorder : public Component, public ITriggerHandler, public ICollisionHandler {
 public:
  // The log is kept as a pointer and must outlive the component. Passing false for stays drops the
  // repeated stay lines, leaving the enters and exits easy to compare.
  explicit ContactRecorder(std::vector<std::string>& log, bool stays = true)
      : log_(&log), stays_(stays) {}
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override {
    if (stays_) Note("stay", other);
  }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", *c.collider);
    // Copied so that a test can look at the contact details after the callback has returned.
    lastCollision = c;
  }
  void OnCollisionExit(const Collision& c) override { Note("part", *c.collider); }

  Collision lastCollision;

 private:
  void Note(const std::string& what, const Collider& other) {
    log_->push_back(sceneObject().name() + ":" + what + " " + other.sceneObject().name());
  }
  std::vector<std::string>* log_;
  bool stays_;
};

// A world stepping physics once per frame (fixed step = frame delta = 1/50 s).
struct PhysicsScene {
  // Equal lengths give one physics step per frame, so Step(50) simulates one second.
  PhysicsScene() : runner(1.0 / 50.0) { world.SetFixedDeltaTime(1.0f / 50.0f); }
  virtual ~PhysicsScene() = default;

  SceneObject& Object(const std::string& name, Vector3 position, int layer = 0) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    return o;
  }
  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                   int layer = 0) {
    BoxCollider& box = Object(name, position, layer).AddComponent<BoxCollider>();
    // The size is set after the component was added, so a test calls Step() before it queries the
    // box.
    box.size = size;
    return box;
  }
  SphereCollider& Sphere(const std::string& name, Vector3 position, float radius = 0.5f,
                         int layer = 0) {
    SphereCollider& sphere = Object(name, position, layer).AddComponent<SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }
  // Runs one frame, so that fields set since the last one take effect.
  void Step(int frames = 1) { runner.RunFrames(frames); }

  std::vector<std::string> log;  // first: the world's teardown still reports exits
  FrameRunner runner;
  // Members initialise in declaration order: world needs runner, and physics needs world, so these
  // lines must stay in this order.
  World& world = runner.world();
  PhysicsWorld& physics = world.Global<PhysicsWorld>();
};

// Joins the scene to a gtest fixture; tests that need several scenes in one body can create a
// PhysicsScene directly instead.
class PhysicsTest : public ::testing::Test, public PhysicsScene {};

}  // namespace lumora::engine::testing

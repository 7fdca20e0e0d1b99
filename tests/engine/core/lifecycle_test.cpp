/*
 * Checks when component hooks run as objects are activated, disabled, destroyed or changed in the
 * middle of a frame. Recorder components write "object.hook" entries to a shared journal, and each
 * Take returns the entries so far and empties it, so a check sees only what happened since the
 * last one. Some hooks run inside the call that causes them, others wait for RunFrame, and the
 * tests tell these apart by taking the journal before and after a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "support/recorder.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::RecorderComponent;

class LifecycleTest : public ::testing::Test {
 protected:
  // With false the recorder leaves out the per-frame update entries, so tests that run frames see
  // only Awake, OnEnable, Start, OnDisable and OnDestroy.
  RecorderComponent& Quiet(SceneObject& o) {
    return o.AddComponent<RecorderComponent>(journal, false);
  }

  Journal journal;  // outlives the world, whose teardown still reports hooks
  FrameRunner runner;
  // Initialised from runner, so it has to stay declared after it.
  World& world = runner.world();
};

TEST_F(LifecycleTest, HooksOfAComponentOnAnActiveObject) {
  SceneObject& a = world.CreateObject("A");
  a.AddComponent<RecorderComponent>(journal);
  EXPECT_THAT(journal.Take(), ElementsAre("A.Awake", "A.OnEnable"));
  runner.RunFrame();  // 1/60 s: no fixed step is due yet
  EXPECT_THAT(journal.Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
  runner.RunFrame();  // the fixed step comes before Update
  EXPECT_THAT(journal.Take(), ElementsAre("A.FixedUpdate", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  SceneObject& parent = world.CreateObject("P");
  parent.SetActive(false);
  SceneObject& child = world.CreateObject("C", &parent);
  Quiet(child);
  runner.RunFrames(2);
  EXPECT_THAT(journal.Take(), IsEmpty());
  parent.SetActive(true);
  EXPECT_THAT(journal.Take(), ElementsAre("C.Awake", "C.OnEnable"));
  // Awake and OnEnable ran inside SetActive, but Start still waits for the next frame.
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("C.Start"));
}

TEST_F(LifecycleTest, ReactivationEnablesAgainWithoutSecondAwakeOrStart) {
  SceneObject& a = world.CreateObject("A");
  Quiet(a);
  runner.RunFrame();
  journal.Take();
  a.SetActive(false);
  a.SetActive(true);
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("A.OnDisable", "A.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabledOrUpdated) {
  SceneObject& a = world.CreateObject("A");
  a.SetActive(false);
  auto& c = a.AddComponent<RecorderComponent>(journal);
  // Set while the object is inactive, so no OnEnable comes before it. Awake depends only on the
  // object being active; OnEnable, Start and the updates also need the component enabled.
  c.SetEnabled(false);
  a.SetActive(true);
  runner.RunFrames(2);
  EXPECT_THAT(journal.Take(), ElementsAre("A.Awake"));
  c.SetEnabled(true);
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameDisablingAllBeforeDestroying) {
  SceneObject& parent = world.CreateObject("P");
  SceneObject& child = world.CreateObject("C", &parent);
  Quiet(parent);
  Quiet(child);
  runner.RunFrame();
  journal.Take();
  // The plain references dangle once the frame ends, so the checks after it go through Ref.
  Ref<SceneObject> parentRef(parent), childRef(child);
  world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
  EXPECT_THAT(journal.Take(), IsEmpty());
  runner.RunFrame();
  // Two passes over the tree, children before parents in both: every OnDisable comes before the
  // first OnDestroy, so no component is destroyed while another is still enabled.
  EXPECT_THAT(journal.Take(),
              ElementsAre("C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, ObjectDestroyedDuringAFrameGetsNoFurtherHooks) {
  SceneObject& a = world.CreateObject("A");
  a.AddComponent<RecorderComponent>(journal);
  journal.Take();
  world.Destroy(a);  // before its first frame: never starts, never updates
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), ElementsAre("A.OnDisable", "A.OnDestroy"));
}

TEST_F(LifecycleTest, OnDestroyOnlyForComponentsThatWereAwake) {
  SceneObject& a = world.CreateObject("A");
  a.SetActive(false);
  Quiet(a);
  // The object was never active, so Awake never ran and neither OnDisable nor OnDestroy is owed.
  world.Destroy(a);
  runner.RunFrame();
  EXPECT_THAT(journal.Take(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  SceneObject& a = world.CreateObject("A");
  auto& c = Quiet(a);
  Ref<Component> ref(c);
  // Given a component, Destroy removes only that one, again at the end of the frame; the object
  // lives on with an empty component list.
  world.Destroy(c);
  runner.RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(a.IsAlive());
  EXPECT_TRUE(a.components().empty());
}

// Turns its object back on the first time it is turned off; runs a routine while enabled.
class Rebound : public Component {
 public:
  // Runs again on the reactivation, so the handle then names the second routine, not the first.
  void OnEnable() override { routine = StartRoutine(Loop()); }
  void OnDisable() override {
    if (rebounded) return;
    // Set before SetActive, so that a later OnDisable, such as the one at teardown, returns at
    // once instead of turning the object on again.
    rebounded = true;
    sceneObject().SetActive(true);
  }
  // Has no end of its own, so if it is not running, something stopped it.
  Routine Loop() {
    for (;;) co_await NextFrame();
  }
  RoutineHandle routine;
  bool rebounded = false;
};

TEST_F(LifecycleTest, AnOnDisableThatReactivatesItsObjectHasTheLastWord) {
  SceneObject& a = world.CreateObject("A");
  Rebound& rebound = a.AddComponent<Rebound>();
  RecorderComponent& later = Quiet(a);
  journal.Take();
  // Rebound was added first, so its OnDisable runs before the recorder is reached, and the nested
  // SetActive(true) starts a new routine. The outer deactivation must then give up: going on would
  // disable the recorder and stop the new routine on an object that is active again.
  a.SetActive(false);
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_TRUE(later.isActiveAndEnabled());
  EXPECT_THAT(journal.Take(), IsEmpty()) << "the later component stays on";
  EXPECT_TRUE(world.routines().IsRunning(rebound.routine)) << "the routine OnEnable started";
}

// A component that changes the tree from its Update.
class Spawner : public Component {
 public:
  Spawner(Journal& j) : journal(&j) {}
  // Adds one object and destroys its own while the world is in the middle of its Update pass, so
  // the pass must cope with both.
  void Update() override {
    if (spawned) return;
    spawned = true;
    SceneObject& o = world().CreateObject("Spawned");
    o.AddComponent<RecorderComponent>(*journal, false);
    world().Destroy(sceneObject());
  }
  Journal* journal;
  bool spawned = false;
};

TEST_F(LifecycleTest, ChangingTheTreeDuringUpdateIsSafe) {
  SceneObject& a = world.CreateObject("A");
  a.AddComponent<Spawner>(journal);
  SceneObject& b = world.CreateObject("B");
  b.AddComponent<RecorderComponent>(journal);
  journal.Take();
  runner.RunFrame();
  // Start runs for B before any Update. The spawned object then wakes inside A's Update, ahead of
  // B's, but came too late for this frame's Start.
  EXPECT_THAT(journal.Take(), ElementsAre("B.Start", "Spawned.Awake", "Spawned.OnEnable",
                                          "B.Update", "B.LateUpdate"));
  runner.RunFrame();
  // The fixed step comes before the pending Start calls, and A was removed at the end of the
  // previous frame.
  EXPECT_THAT(journal.Take(),
              ElementsAre("B.FixedUpdate", "Spawned.Start", "B.Update", "B.LateUpdate"));
  EXPECT_EQ(world.FindObject("A"), nullptr);
}

}  // namespace
}  // namespace lumora::engine

/*
 * Checks lookups through the object tree, loading and unloading of scenes, changes of parent, and
 * the rotation and rounding maths. Scenes are registered as functions that build their objects in
 * code, so a load needs no file. Load and unload requests return an operation at once, and the
 * work is done by later frames, so the tests look at the operation and the world both before and
 * after RunFrame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "support/recorder.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;
using testing::RecorderComponent;

// Two empty levels, so that a lookup can ask for the base type while the objects hold the derived
// one.
class Base : public Component {};
class Derived : public Base {};

// Turns a list of components into the names of their objects, in the same order, so that the
// checks can compare plain text.
std::vector<std::string> Names(const auto& components) {
  std::vector<std::string> out;
  for (auto* c : components) out.push_back(c->sceneObject().name());
  return out;
}

class SceneTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still reports hooks
  FrameRunner runner;
  World& world = runner.world();
};

TEST_F(SceneTest, LookupsFollowHierarchyPreOrderAndSkipInactiveUnlessAsked) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& a = world.CreateObject("a", &root);
  SceneObject& a1 = world.CreateObject("a1", &a);
  SceneObject& b = world.CreateObject("b", &root);
  for (SceneObject* o : {&root, &a, &a1, &b}) o->AddComponent<Derived>();
  // Also hides a1 below it, though a1 itself was never switched off.
  a.SetActive(false);

  EXPECT_THAT(Names(root.GetComponentsInChildren<Base>()), ElementsAre("root", "b"));
  EXPECT_THAT(Names(root.GetComponentsInChildren<Base>(true)), ElementsAre("root", "a", "a1", "b"));
  EXPECT_THAT(Names(world.FindObjectsOfType<Derived>()), ElementsAre("root", "b"));
  EXPECT_THAT(Names(world.FindObjectsOfType<Derived>(true)), ElementsAre("root", "a", "a1", "b"));
  // The object the search starts from is filtered like its children, so an inactive start finds
  // nothing unless inactive ones are asked for.
  EXPECT_EQ(a.GetComponentInChildren<Base>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Base>(true)->sceneObject().name(), "a");
  // The path is followed by name from root, one level per slash, and it passes through inactive
  // objects: a is still off here.
  EXPECT_EQ(root.Find("a/a1"), &a1);
  EXPECT_EQ(root.Find("a/missing"), nullptr);
}

TEST_F(SceneTest, ExactTypeLookupIgnoresSubclasses) {
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<Derived>();
  EXPECT_NE(o.GetComponent<Base>(), nullptr);
  EXPECT_EQ(o.GetComponentExact<Base>(), nullptr);
  EXPECT_NE(o.GetComponentExact<Derived>(), nullptr);
}

TEST_F(SceneTest, PersistentSceneSurvivesSingleLoadsAndIsNotCounted) {
  // Registering only stores the function; it runs, and the recorder wakes, when the scene is
  // loaded.
  world.codeScenes().Register("scenes/Next.scene", [&](Scene& s) {
    s.CreateObject("next").AddComponent<RecorderComponent>(journal, false);
  });
  SceneObject& keep = world.CreateObject("keep");
  SceneObject& lose = world.CreateObject("lose");
  Ref<SceneObject> loseRef(lose);
  world.DontDestroyOnLoad(keep);
  // The one scene counted is the one that holds "lose"; the persistent scene, where "keep" now
  // lives, is left out.
  EXPECT_EQ(world.sceneCount(), 1u);

  auto op = world.LoadSceneAsync("scenes/Next.scene", LoadSceneMode::Single);
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Next.scene"));
  // This one frame loads the new scene, removes the old one and still reaches Start on the new
  // object.
  runner.RunFrame();
  EXPECT_TRUE(op->succeeded());
  EXPECT_TRUE(world.IsSceneLoaded("scenes/Next.scene"));
  EXPECT_EQ(world.sceneCount(), 1u);
  // The name is the last part of the path without its extension, while IsSceneLoaded above is
  // asked with the full path.
  EXPECT_EQ(world.activeScene()->name(), "Next");
  EXPECT_TRUE(keep.IsAlive());
  EXPECT_FALSE(loseRef);
  EXPECT_THAT(journal.Take(), ElementsAre("next.Awake", "next.OnEnable", "next.Start"));
}

TEST_F(SceneTest, AdditiveLoadAndAsynchronousUnload) {
  world.codeScenes().Register("Extra", [&](Scene& s) {
    s.CreateObject("extra").AddComponent<RecorderComponent>(journal, false);
  });
  world.CreateScene("Main");
  // With no mode given the load adds to what is there: Main stays loaded and stays the active
  // scene.
  auto load = world.LoadSceneAsync("Extra");
  runner.RunFrame();
  ASSERT_TRUE(load->succeeded());
  EXPECT_EQ(world.sceneCount(), 2u);
  EXPECT_EQ(world.activeScene()->name(), "Main");
  journal.Take();

  auto unload = world.UnloadSceneAsync("Extra");
  EXPECT_FALSE(unload->isDone());
  runner.RunFrame();  // objects go at the end of this frame...
  EXPECT_THAT(journal.Take(), ElementsAre("extra.OnDisable", "extra.OnDestroy"));
  EXPECT_FALSE(unload->isDone());
  // The scene leaves the count as soon as its objects are gone, one frame before the operation
  // says so.
  EXPECT_EQ(world.sceneCount(), 1u);
  runner.RunFrame();  // ...and the operation reports in the next frame's poll
  EXPECT_TRUE(unload->succeeded());
}

TEST_F(SceneTest, FailedLoadsLeaveNothingBehind) {
  LogCapture capture(world.log());
  auto op = world.LoadSceneAsync("nowhere");
  runner.RunFrame();
  // A failed load still completes, so code waiting on the operation is not left hanging; succeeded
  // tells the two outcomes apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  EXPECT_EQ(world.sceneCount(), 0u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  // The persistent scene can't be unloaded. The caller still gets an operation, already marked as
  // not succeeded, rather than null.
  EXPECT_FALSE(world.UnloadSceneAsync(world.persistentScene())->succeeded());
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  SceneObject& parent = world.CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& child = world.CreateObject("child");
  child.transform().SetLocalPosition({10, 0, 2});

  // The child sits at (0, 0, 2) from the parent in the world. Undoing the 90° yaw gives (-2, 0,
  // 0), and dividing by the parent's scale of 2 gives (-1, 0, 0). The local scale becomes 1 / 2 =
  // 0.5 for the same reason.
  ASSERT_TRUE(child.SetParent(&parent));
  const Vector3 p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 2, 1e-4);
  const Vector3 local = child.transform().localPosition();
  EXPECT_NEAR(local.x, -1, 1e-4);  // +z in the world is -x in a frame turned 90° about y
  EXPECT_NEAR(local.z, 0, 1e-4);
  EXPECT_NEAR(child.transform().localScale().x, 0.5, 1e-5);
  // The child is already below parent, so this would close a loop; the call returns false and
  // leaves parent at the top level.
  EXPECT_FALSE(parent.SetParent(&child));
  EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisables) {
  SceneObject& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<RecorderComponent>(journal, false);
  journal.Take();
  // The hook runs inside this call, with no frame needed, just as if the object had been
  // deactivated directly.
  o.SetParent(&hidden);
  EXPECT_FALSE(o.activeInHierarchy());
  EXPECT_THAT(journal.Take(), ElementsAre("o.OnDisable"));
}

TEST(MathTest, EulerAnglesRoundTripInTheEngineConvention) {
  const Vector3 cases[] = {{30, 45, 60}, {0, 90, 0}, {10, 200, 350}, {80, 0, 5}};
  for (Vector3 e : cases) {
    const Vector3 back = Quaternion::Euler(e).EulerAngles();
    const Quaternion again = Quaternion::Euler(back);
    // Compares the rotations and not the angles, since different sets of Euler angles can describe
    // the same rotation and the ones read back need not match the input.
    EXPECT_LT(Quaternion::Angle(again, Quaternion::Euler(e)), 0.01f)
        << e.x << "," << e.y << "," << e.z;
  }
  // Yaw of 90° turns forward (+z) into +x; pitch of 90° turns it down (-y).
  const Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  const Vector3 d = Quaternion::Euler(90, 0, 0) * Vector3::Forward();
  EXPECT_NEAR(d.y, -1, 1e-5);
  // Halves go to the even neighbour, so 2.5 goes down to 2 and 3.5 goes up to 4; rounding halves
  // up would give 3 for the first.
  EXPECT_EQ(RoundHalfEven(2.5f), 2.0f);
  EXPECT_EQ(RoundHalfEven(3.5f), 4.0f);
}

}  // namespace
}  // namespace lumora::engine

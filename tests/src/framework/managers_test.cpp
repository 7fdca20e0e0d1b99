/*
 * Exercises the per-world manager registry and the lazily found singletons against a real world
 * that is stepped frame by frame. The registry tests build an inactive hierarchy, switch its root
 * on and then read which hooks ran, and in what order, from a shared journal that Take empties.
 * Accessors receive the world as an argument, so every test gets its own registry and singleton
 * state from its own FrameRunner. Destroyed objects are checked after a frame has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "src/app/experience_deep_linker.h"
#include "src/app/state_manager.h"
#include "src/framework/coroutine_router.h"
#include "src/framework/managers.h"
#include "src/framework/singleton.h"
#include "src/framework/view_manager.h"
#include "src/loading/loaders.h"
#include "src/tracking/app_tracking.h"
#include "support/recorder.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using ::testing::ElementsAre;
using testing::Journal;

// Each hook writes the object's name plus the hook's name, so one journal shows the order across
// several managers.
class RecordingManager : public TrevikManager {
 public:
  explicit RecordingManager(Journal& j) : journal(&j) {}
  void ManagedAwake() override { journal->Add(sceneObject().name() + ".ManagedAwake"); }
  void ManagedUpdate() override { journal->Add(sceneObject().name() + ".ManagedUpdate"); }
  void Update() override { journal->Add(sceneObject().name() + ".Update"); }
  Journal* journal;
};
// Adds no behaviour of its own. It is a second concrete type, derived from the first, that lets
// the lookup tests tell an exact type match from a match through inheritance.
class DataLikeManager : public RecordingManager {
  using RecordingManager::RecordingManager;
};

class ManagersTest : public ::testing::Test {
 protected:
  // registry
  //  ├─ first   (RecordingManager)
  //  │   └─ nested (DataLikeManager)
  //  ├─ off     (RecordingManager, inactive)
  //  └─ last    (RecordingManager)
  Managers& BuildRegistry(const std::string& name) {
    SceneObject& registry = world.CreateObject(name);
    registry.SetActive(false);  // wake as a whole, like a loaded scene
    SceneObject& first = world.CreateObject(name + "/first", &registry);
    first.AddComponent<RecordingManager>(journal);
    world.CreateObject(name + "/nested", &first).AddComponent<DataLikeManager>(journal);
    SceneObject& off = world.CreateObject(name + "/off", &registry);
    off.AddComponent<RecordingManager>(journal);
    // Switched off on its own, so activating the registry root does not activate it; its name is
    // missing from the expected wake list.
    off.SetActive(false);
    world.CreateObject(name + "/last", &registry).AddComponent<RecordingManager>(journal);
    // Added while the root is still inactive, so nothing wakes until the whole hierarchy is in
    // place and SetActive(true) runs.
    Managers& managers = registry.AddComponent<Managers>();
    registry.SetActive(true);
    return managers;
  }

  Journal journal;  // outlives the world, whose teardown still reports hooks
  FrameRunner runner;
  // Bound to the runner's world, so the runner has to be declared first. Members are destroyed in
  // reverse order, which takes the runner down before the journal.
  engine::World& world = runner.world();
};

TEST_F(ManagersTest, WakesActiveManagersOnceInHierarchyOrderAndStepsThemEveryFrame) {
  Managers& m = BuildRegistry("R");
  // The order is depth first: nested comes right after its parent first and before the sibling
  // last. The inactive off does not wake.
  EXPECT_THAT(journal.Take(),
              ElementsAre("R/first.ManagedAwake", "R/nested.ManagedAwake", "R/last.ManagedAwake"));
  EXPECT_TRUE(Managers::HasInitialised(world));
  EXPECT_EQ(Managers::instance(world), &m);
  // Waking leaves the registry's object in the persistent scene.
  EXPECT_EQ(&m.sceneObject().scene(), &world.persistentScene());
  runner.RunFrames(2);
  std::vector<std::string> managed;
  // The journal also holds the Update lines of the same managers, so these are filtered out. Two
  // frames with three awake managers leave six lines.
  for (auto& line : journal.Take()) {
    if (line.find("ManagedUpdate") != std::string::npos) managed.push_back(line);
  }
  EXPECT_THAT(managed, ElementsAre("R/first.ManagedUpdate", "R/nested.ManagedUpdate",
                                   "R/last.ManagedUpdate", "R/first.ManagedUpdate",
                                   "R/nested.ManagedUpdate", "R/last.ManagedUpdate"));
}

TEST_F(ManagersTest, ASecondRegistryRemovesItselfAndItsManagersNeverWake) {
  Managers& first = BuildRegistry("A");
  // Drops the wake lines of A, so the empty journal expected below speaks for B alone.
  journal.Take();
  Managers& second = BuildRegistry("B");
  EXPECT_TRUE(second.isDuplicate);
  // The duplicate is switched off during its own activation, before any frame runs, which is why
  // its managers record no wake.
  EXPECT_FALSE(second.sceneObject().activeSelf());
  EXPECT_THAT(journal.Take(), ::testing::IsEmpty());
  // The duplicate's object is gone after this frame, so the reference second must not be used from
  // here on.
  runner.RunFrame();
  EXPECT_EQ(Managers::instance(world), &first);
  EXPECT_EQ(world.FindObject("B", true), nullptr);
  auto* data = Managers::Get<DataLikeManager>(world);
  ASSERT_NE(data, nullptr);
  // The lookup still reaches the manager under A, so the rejected registry did not replace any
  // entry.
  EXPECT_EQ(data->sceneObject().name(), "A/nested");
}

TEST_F(ManagersTest, GetManagerMatchesTheExactTypeOnly) {
  BuildRegistry("R");
  EXPECT_NE(Managers::Get<DataLikeManager>(world), nullptr);
  EXPECT_EQ(Managers::Get<RecordingManager>(world)->sceneObject().name(), "R/first");
  // Both registered classes derive from TrevikManager, yet asking for the base finds neither of
  // them.
  EXPECT_EQ(Managers::Get<TrevikManager>(world), nullptr) << "only subclasses are registered";
}

// Covers two situations with the same result: no registry was built yet, and a registry was built
// and then destroyed.
TEST_F(ManagersTest, AccessorsWithoutARegistryReturnNull) {
  EXPECT_FALSE(Managers::HasInitialised(world));
  EXPECT_EQ(Managers::Get<RecordingManager>(world), nullptr);
  Managers& m = BuildRegistry("R");
  world.Destroy(m.sceneObject());
  runner.RunFrame();
  EXPECT_FALSE(Managers::HasInitialised(world));
  EXPECT_EQ(Managers::Get<RecordingManager>(world), nullptr);
}

TEST_F(ManagersTest, TypedAccessorsFindTheManagersAndTheAuthoredReferences) {
  EXPECT_EQ(Managers::Data(world), nullptr);
  EXPECT_EQ(Managers::AppTracking(world), nullptr);
  SceneObject& registry = world.CreateObject("registry");
  registry.SetActive(false);
  auto& views = world.CreateObject("views", &registry).AddComponent<ViewManager>();
  auto& state = world.CreateObject("state", &registry).AddComponent<StateManager>();
  SceneObject& loadersObject = world.CreateObject("loaders", &registry);
  auto& loaders = loadersObject.AddComponent<Loaders>();
  loaders.experienceDeepLinker = &loadersObject.AddComponent<ExperienceDeepLinker>();
  auto& tracking = world.CreateObject("tracking", &registry).AddComponent<AppTracking>();
  // This helper lies outside the registry's hierarchy and is a plain component, so it is reachable
  // only through the reference assigned below.
  auto& helper = world.CreateObject("ar").AddComponent<engine::Component>();
  auto& m = registry.AddComponent<Managers>();
  // The references are set between adding the component and activating the root, the way authored
  // fields are present before anything wakes.
  m.appTracking = &tracking;
  m.arDetectionHelper = &helper;
  registry.SetActive(true);

  EXPECT_EQ(Managers::Data(world), nullptr) << "no data manager registered";
  EXPECT_EQ(Managers::View(world), &views);
  EXPECT_EQ(Managers::AppState(world), &state);
  EXPECT_EQ(Managers::Loaders(world), &loaders);
  EXPECT_EQ(Managers::Loaders(world)->experienceDeepLinker.Get(),
            loadersObject.GetComponent<ExperienceDeepLinker>());
  EXPECT_EQ(Managers::AppTracking(world), &tracking);
  EXPECT_EQ(Managers::ARDetectionHelper(world), &helper);

  // A cached manager that goes away reads as null, not as a dangling pointer.
  world.Destroy(views.sceneObject());
  runner.RunFrame();
  EXPECT_EQ(Managers::View(world), nullptr);
  // Losing one manager leaves the other entries usable.
  EXPECT_EQ(Managers::AppState(world), &state);
}

// Sits in an unnamed namespace, which is why the expected object name and warning text contain
// "(anonymous namespace)".
class Solo : public Singleton<Solo> {};

TEST(SingletonTest, CreatesOneInstanceOnFirstUseAndReusesIt) {
  FrameRunner runner;
  auto& world = runner.world();
  LogCapture capture(world.log());
  auto first = Singleton<Solo>::Instance(world);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sceneObject().name(), "(singleton) lumora::(anonymous namespace)::Solo");
  EXPECT_EQ(&first->sceneObject().scene(), &world.persistentScene());
  EXPECT_EQ(Singleton<Solo>::Instance(world), first);
  EXPECT_EQ(world.FindObjectsOfType<Solo>().size(), 1u);
}

TEST(SingletonTest, UsesAnExistingInstanceAndComplainsAboutTwo) {
  FrameRunner runner;
  auto& world = runner.world();
  LogCapture capture(world.log());
  // Placed before the first Instance call, so that call has to find this component instead of
  // creating an object.
  world.CreateObject("placed").AddComponent<Solo>();
  EXPECT_EQ(Singleton<Solo>::Instance(world)->sceneObject().name(), "placed");
  EXPECT_TRUE(
      capture.Contains(LogLevel::Info, "[Singleton] Using instance already created: placed"));

  // A separate world, because the first one already has its instance. With two candidates the one
  // on "a" is used and a single error is logged.
  FrameRunner other;
  LogCapture otherCapture(other.world().log());
  other.world().CreateObject("a").AddComponent<Solo>();
  other.world().CreateObject("b").AddComponent<Solo>();
  EXPECT_EQ(Singleton<Solo>::Instance(other.world())->sceneObject().name(), "a");
  EXPECT_EQ(otherCapture.Count(LogLevel::Error), 1u);
}

TEST(SingletonTest, NeverComesBackOnceDestroyed) {
  FrameRunner runner;
  auto& world = runner.world();
  auto solo = Singleton<Solo>::Instance(world);
  world.Destroy(solo->sceneObject());
  runner.RunFrame();
  // Even a newly placed component is not picked up: once the instance was destroyed, this world
  // keeps answering null.
  world.CreateObject("late").AddComponent<Solo>();
  LogCapture capture(world.log());
  EXPECT_FALSE(Singleton<Solo>::Instance(world));
  EXPECT_TRUE(
      capture.Contains(LogLevel::Warning,
                       "[Singleton] Instance 'lumora::(anonymous namespace)::Solo' already "
                       "destroyed on application quit. Won't create again - returning null."));
  FrameRunner fresh;  // a new world starts over
  EXPECT_TRUE(Singleton<Solo>::Instance(fresh.world()));
}

TEST(SingletonTest, CoroutineRouterRunsRoutinesForNonComponents) {
  FrameRunner runner;
  int steps = 0;
  // The coroutine reads its captures through the lambda object, so the lambda must stay alive
  // until the routine ends. Keeping it in a named local does that; a temporary would leave the
  // captures dangling after the first suspension.
  auto routine = [&]() -> engine::Routine {
    ++steps;
    co_await engine::NextFrame();
    ++steps;
  };
  Singleton<CoroutineRouter>::Instance(runner.world())->StartRoutine(routine());
  runner.RunFrame();
  // One increment lies on each side of the NextFrame wait, so 2 proves that the routine was
  // resumed and not merely started.
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace lumora

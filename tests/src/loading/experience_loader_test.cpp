/*
 * Checks how ExperienceLoader preloads, loads, swaps and unloads experience scenes against a fake
 * catalog that records its requests. The first fixture has no manager registry, so loads settle
 * within a few frames; the derived one adds a registry with a TransitionScreen and watches the
 * cover during a swap. Throughout, canLoad and loadedScene describe the loader's state: idle means
 * no scene and canLoad true, holding means a scene and canLoad false. A separate test covers the
 * messages logged when the bundle cache is cleared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/network/reachability.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/bundle_cache_action.h"
#include "src/loading/experience_loader.h"
#include "src/loading/transition_screen.h"
#include "support/fake_catalog.h"

namespace lumora {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ::testing::ElementsAre;
using testing::FakeCatalog;

// Runs the loader against the fake catalog without a transition screen. The asset database creates
// the items and the world creates the loader, so the raw pointers here are only valid while runner
// lives.
class ExperienceLoaderTest : public ::testing::Test {
 protected:
  ExperienceLoaderTest() {
    catalog = std::make_shared<FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    engine::ProvideService<engine::Reachability>(
        world, std::make_shared<engine::ScriptedReachability>(true));
    for (const char* name : {"Nigeria", "Japan"}) {
      // Captures the name pointer by value. It points at a string literal, so it is still valid
      // when the scene is built long after this loop has ended.
      world.codeScenes().Register(std::string("scenes/") + name, [name](engine::Scene& s) {
        s.CreateObject(std::string(name) + "Root");
      });
      // Two kinds of key are in play: the catalog is asked for "Experiences/Nigeria", while the
      // world knows the loaded scene as "scenes/Nigeria". Recorded loads show the first form and
      // unloads the second.
      catalog->AddScene(std::string("Experiences/") + name, std::string("scenes/") + name, 5000);
    }
    nigeria = Item("Nigeria");
    japan = Item("Japan");
    loader = &world.CreateObject("loaders").AddComponent<ExperienceLoader>();
  }

  ExperienceItemData* Item(const std::string& name) {
    auto& item = world.assets().Create<ExperienceItemData>(name + "Data");
    item.address = name + "Data";
    // Both addresses are the same, so these tests don't depend on which of the two the loader
    // picks.
    item.sceneAddress = item.sceneNoARAddress = "Experiences/" + name;
    item.loaderProgress = &world.assets().Create<LoaderProgress>(name + "Progress");
    return &item;
  }
  void Settle() { runner.RunFrames(5); }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<FakeCatalog> catalog;
  ExperienceItemData* nigeria;
  ExperienceItemData* japan;
  ExperienceLoader* loader;
};

TEST_F(ExperienceLoaderTest, PreloadDownloadsTheSceneIntoTheCacheWithoutLoadingIt) {
  int completed = 0;
  nigeria->loaderProgress->OnLoadCompleted.Add([&] { ++completed; });
  loader->PreloadExperience(nigeria);
  Settle();
  // The exact list matters: a preload may ask for a download and nothing else. It also leaves
  // canLoad true, so a real load can follow.
  EXPECT_THAT(catalog->requests, ElementsAre("download:Experiences/Nigeria"));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.GetSceneByPath("scenes/Nigeria"), nullptr);
  EXPECT_TRUE(loader->canLoad);
}

TEST_F(ExperienceLoaderTest, LoadsAnExperienceAdditivelyAndSwapsItForTheNext) {
  loader->LoadExperience(nigeria);
  Settle();
  ASSERT_TRUE(loader->loadedScene);
  EXPECT_EQ(loader->loadedScene->path(), "scenes/Nigeria");
  EXPECT_FALSE(loader->canLoad);

  // No unload is requested here. The loader has to drop the held scene itself, and the request
  // list below proves that it does so before asking for the next one.
  loader->LoadExperience(japan);
  Settle();
  EXPECT_THAT(catalog->requests, ElementsAre("load:Experiences/Nigeria", "unload:scenes/Nigeria",
                                             "load:Experiences/Japan"));
  EXPECT_EQ(world.GetSceneByPath("scenes/Nigeria"), nullptr);
  ASSERT_TRUE(loader->loadedScene);
  EXPECT_EQ(loader->loadedScene->path(), "scenes/Japan");
  EXPECT_FALSE(loader->canLoad);

  // Only an unload with no load after it brings the loader back to idle, with canLoad true again.
  loader->UnloadLastExperience();
  Settle();
  EXPECT_FALSE(loader->loadedScene);
  EXPECT_TRUE(loader->canLoad);
}

TEST_F(ExperienceLoaderTest, AFailedLoadLogsAndLeavesTheLoaderIdle) {
  LogCapture log(world.log());
  catalog->FailKey("Experiences/Nigeria");
  bool failedEvent = false;
  nigeria->loaderProgress->OnLoadFailed.Add([&] { failedEvent = true; });
  loader->LoadExperience(nigeria);
  Settle();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load scene "));
  EXPECT_TRUE(failedEvent);
  EXPECT_FALSE(loader->loadedScene);
  EXPECT_TRUE(loader->canLoad);
  // A second load straight after the failure shows that the failed one left nothing behind that
  // blocks the loader.
  loader->LoadExperience(japan);
  Settle();
  EXPECT_TRUE(loader->loadedScene);
}

TEST_F(ExperienceLoaderTest, AFailedUnloadKeepsTheSceneAndRefusesTheNextLoad) {
  LogCapture log(world.log());
  // A scene that cannot be unloaded stands for the experience the loader holds.
  loader->loadedScene = &world.persistentScene();
  // With the scene set above, this is the state a successful load leaves. The load below therefore
  // first tries to unload, fails, finds canLoad still false and gives up, which accounts for the
  // two separate errors.
  loader->canLoad = false;
  loader->LoadExperience(japan);
  Settle();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to unload scene"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load scene canLoad is false"));
  EXPECT_EQ(loader->loadedScene.Get(), &world.persistentScene());
  EXPECT_FALSE(loader->canLoad);
  EXPECT_EQ(world.GetSceneByPath("scenes/Japan"), nullptr);
}

// Unlike the test before, the unload fails because the scene has already gone. Nothing is held any
// more, so the loader must count as free and take the next experience.
TEST_F(ExperienceLoaderTest, AnUnloadThatFailsBecauseTheSceneIsGoneDoesNotBlockLaterStarts) {
  LogCapture log(world.log());
  loader->LoadExperience(nigeria);
  Settle();
  ASSERT_TRUE(loader->loadedScene);
  // Something else unloaded the experience scene: the loader's unload then fails.
  world.UnloadSceneAsync("scenes/Nigeria");
  // Lets the outside unload finish first, so that the loader meets a missing scene and not one
  // that is still leaving.
  Settle();
  loader->LoadExperience(japan);
  Settle();
  EXPECT_FALSE(log.ContainsText("canLoad is false"));
  ASSERT_TRUE(loader->loadedScene);
  EXPECT_EQ(loader->loadedScene->path(), "scenes/Japan");
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(BundleCacheActionTest, ReportsWhetherTheCacheWasCleared) {
  engine::FrameRunner runner;
  auto catalog = std::make_shared<testing::FakeCatalog>(runner.world());
  engine::ProvideService<engine::Catalog>(runner.world(), catalog);
  auto& action = runner.world().CreateObject("debug").AddComponent<BundleCacheAction>();
  LogCapture log(runner.world().log());
  action.ClearBundleCache();
  catalog->cacheInUse = true;
  action.ClearBundleCache();
  // Asserts and doesn't just expect, since the lines below index the entries. It also fixes one
  // message per call, in call order: cleared first, then in use.
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].text, "Successfully cleaned the cache.");
  EXPECT_EQ(log.entries()[1].text, "Cache is being used.");
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// With the registry running, starts go through the transition screen.
class ExperienceLoaderTransitionTest : public ExperienceLoaderTest {
 protected:
  // The base constructor has already built the catalog, items and loader. The registry stays
  // inactive until the screen is wired and handed to the ViewManager, so activating it is the last
  // step.
  ExperienceLoaderTransitionTest() {
    engine::SceneObject& registry = world.CreateObject("registry");
    registry.SetActive(false);
    engine::SceneObject& view = world.CreateObject("view", &registry);
    ViewManager& viewManager = view.AddComponent<ViewManager>();
    engine::SceneObject& screenObject = world.CreateObject("transition", &registry);
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &screenObject);
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    tint = &canvasObject.AddComponent<engine::CanvasGroup>();
    auto* screen = &screenObject.AddComponent<TransitionScreen>();
    screen->canvas = canvas;
    screen->screenTint = tint;
    screen->logo = &world.CreateObject("logo", &canvasObject);
    auto& speed = world.assets().Create<FloatData>("speed");
    speed.Value = 0.25f;
    screen->tweenSpeed = &speed;
    registry.AddComponent<Managers>();
    viewManager.transitionScreen = screen;
    registry.SetActive(true);
  }
  // Covered and Hidden each need both the canvas state and an exact end value of alpha. During a
  // fade, say at alpha 0.5, neither holds, so waiting for one of them means waiting for the fade
  // to end.
  bool Covered() const { return canvas->sceneObject().activeSelf() && tint->alpha == 1.0f; }
  bool Hidden() const { return !canvas->sceneObject().activeSelf() && tint->alpha == 0.0f; }

  engine::Canvas* canvas;
  engine::CanvasGroup* tint;
};

TEST_F(ExperienceLoaderTransitionTest, TheScreenCoversTheSwapAndGoesOnceTheNewSceneIsIn) {
  loader->LoadExperience(nigeria);
  // Waits for the scene and then for the cover to go, so the swap below starts with a clear screen
  // and can't pass on a cover left from the first load.
  ASSERT_TRUE(runner.RunUntil([&] { return static_cast<bool>(loader->loadedScene); }, 120));
  ASSERT_TRUE(runner.RunUntil([&] { return Hidden(); }, 120));

  loader->LoadExperience(japan);
  bool coveredWhileSwapping = true;
  // coveredWhileSwapping starts true and would stay so if no frame had both scenes out. This flag
  // proves that such a gap was really observed.
  bool sawBothGone = false;
  ASSERT_TRUE(runner.RunUntil(
      [&] {
        const bool nigeriaIn = world.GetSceneByPath("scenes/Nigeria") != nullptr;
        const bool japanIn = world.GetSceneByPath("scenes/Japan") != nullptr;
        // The predicate doubles as a sampler: each time it runs in the gap between the two scenes
        // it checks the cover, and one uncovered sample makes the result false for good.
        if (!nigeriaIn && !japanIn) {
          sawBothGone = true;
          coveredWhileSwapping = coveredWhileSwapping && Covered();
        }
        return japanIn;
      },
      240));
  EXPECT_TRUE(sawBothGone);
  EXPECT_TRUE(coveredWhileSwapping);
  EXPECT_TRUE(runner.RunUntil([&] { return Hidden(); }, 120));
}

TEST_F(ExperienceLoaderTransitionTest, ARefusedLoadDoesNotLeaveTheScreenCovered) {
  loader->loadedScene = &world.persistentScene();  // a scene that cannot be unloaded
  loader->canLoad = false;
  loader->LoadExperience(japan);
  // The screen is already hidden at the start, so waiting for Hidden alone would succeed at once.
  // Seeing the cover first proves that it came up and was then taken away.
  ASSERT_TRUE(runner.RunUntil([&] { return Covered(); }, 120));
  EXPECT_TRUE(runner.RunUntil([&] { return Hidden(); }, 240));
  EXPECT_EQ(world.GetSceneByPath("scenes/Japan"), nullptr);
}

}  // namespace
}  // namespace lumora

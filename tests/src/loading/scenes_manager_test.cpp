/*
 * Tests ScenesManager as it swaps additive scenes behind a TransitionScreen, and then the screen
 * by itself. A request goes from ScenesManager to the cover, when one is needed, then to the
 * unloads and loads, and ends with the cover fading out. The tests compare two views that must
 * agree: the scenes the world really holds and the manager's own loadedScenes list. The fixture
 * wires a complete registry while it is inactive and activates it last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "support/fake_catalog.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using ::testing::ElementsAre;
using testing::FakeCatalog;

// Reports when its object is destroyed. Put on a scene's root object, it makes the order of scene
// unloads visible to a test.
class Probe : public engine::Component {
 public:
  std::function<void()> onDestroy;
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
};

class ScenesManagerTest : public ::testing::Test {
 protected:
  ScenesManagerTest() {
    catalog = std::make_shared<FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    for (const char* name :
         {"Landing", "Globe", "Carousel", "Gallery", "FaceTracker", "PlaneTracker", "Onboarding"}) {
      world.codeScenes().Register(std::string("scenes/") + name, [name](engine::Scene& s) {
        s.CreateObject(std::string(name) + "Root");
      });
    }
    auto& db = world.assets();
    speed = &db.Create<FloatData>("speed");
    speed->Value = 0.5f;
    // Landing is the only scene here loaded through the catalog; the others use the default
    // in-build source and need no address.
    landing = Data("scenes/Landing", LoadSceneSource::Addressable, "Landing");
    globe = Data("scenes/Globe");
    carousel = Data("scenes/Carousel");
    gallery = Data("scenes/Gallery");
    face = Data("scenes/FaceTracker");
    plane = Data("scenes/PlaneTracker");
    onboarding = Data("scenes/Onboarding");
    // A retainGroup links scenes that may stay loaded together. Landing and carousel both name the
    // globe, so it survives a swap from one to the other while the landing scene goes.
    landing->retainGroup = {globe};
    carousel->retainGroup = {globe};
    // A size of 0 makes landing count as cached, so it loads without a cover. A test can add it
    // again with another size to force a download.
    catalog->AddScene("Landing", "scenes/Landing", 0);

    // registry ─ view (ViewManager, ScenesManager, loader); transition screen ─ canvas ─ logo
    engine::SceneObject& registry = world.CreateObject("registry");
    registry.SetActive(false);
    engine::SceneObject& view = world.CreateObject("view", &registry);
    ViewManager& viewManager = view.AddComponent<ViewManager>();
    scenes = &view.AddComponent<ScenesManager>();
    scenes->addressableSceneLoader = &view.AddComponent<GenericAddressableSceneLoader>();
    scenes->landingSceneData = landing;
    scenes->globeSceneData = globe;
    scenes->carouselSceneData = carousel;
    scenes->gallerySceneData = gallery;
    scenes->faceTrackerSceneData = face;
    scenes->planeTrackerSceneData = plane;
    scenes->onBoardingSceneData = onboarding;
    engine::SceneObject& screenObject = world.CreateObject("transition", &registry);
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &screenObject);
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    tint = &canvasObject.AddComponent<engine::CanvasGroup>();
    logo = &world.CreateObject("logo", &canvasObject);
    screen = &screenObject.AddComponent<TransitionScreen>();
    screen->canvas = canvas;
    screen->screenTint = tint;
    screen->logo = logo;
    screen->tweenSpeed = speed;
    registry.AddComponent<Managers>();
    // The screen is handed over before activation, so the managers start with it in place.
    viewManager.transitionScreen = screen;
    registry.SetActive(true);
  }

  // The path also serves as the asset's name. Scenes are additive throughout, since a single-mode
  // load would throw out the scene that holds the registry.
  Ref<SceneData> Data(const std::string& path, LoadSceneSource source = LoadSceneSource::InBuild,
                      const std::string& address = "") {
    auto& d = world.assets().Create<SceneData>(path);
    d.scenePath = path;
    d.source = source;
    d.sceneAddress = address;
    d.mode = engine::LoadSceneMode::Additive;
    return &d;
  }

  std::vector<std::string> Loaded() const {
    std::vector<std::string> out;
    // The registry's own scene stays; the swapped scenes are what matters.
    for (std::size_t i = 0; i < world.sceneCount(); ++i) {
      if (world.GetSceneAt(i)->name() != "Untitled") out.push_back(world.GetSceneAt(i)->name());
    }
    return out;
  }
  // What the manager believes is loaded, in load order. Comparing it with Loaded() shows up a
  // scene that was forgotten or listed twice.
  std::vector<std::string> Tracked() const {
    std::vector<std::string> out;
    for (auto& s : scenes->loadedScenes) out.push_back(s->scenePath);
    return out;
  }
  bool Covered() const { return canvas->sceneObject().activeSelf() && tint->alpha == 1.0f; }
  bool Hidden() const { return !canvas->sceneObject().activeSelf() && tint->alpha == 0.0f; }
  // Long enough for a 0.5 s fade in, the swap and a 0.5 s fade out, so a test can look at the
  // final state.
  void Settle() { runner.RunFrames(120); }

  FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<FakeCatalog> catalog;
  FloatData* speed;
  Ref<SceneData> landing, globe, carousel, gallery, face, plane, onboarding;
  ScenesManager* scenes;
  engine::Canvas* canvas;
  engine::CanvasGroup* tint;
  engine::SceneObject* logo;
  TransitionScreen* screen;
};

// Activating the registry must leave the canvas off and alpha at 0, or the other tests would start
// under a cover.
TEST_F(ScenesManagerTest, StartsHidden) { EXPECT_TRUE(Hidden()); }

TEST_F(ScenesManagerTest, CachedLandingLoadsWithoutTheTransitionThenTheGlobe) {
  scenes->LoadLandingScene();
  bool everCovered = false;
  for (int i = 0; i < 10 && !world.IsSceneLoaded("scenes/Landing"); ++i) {
    runner.RunFrame();
    // Looks at the canvas alone and not at Covered(), so even a cover that has only begun to fade
    // in counts.
    everCovered = everCovered || canvas->sceneObject().activeSelf();
  }
  EXPECT_FALSE(everCovered) << "a cached landing scene needs no cover";
  Settle();
  EXPECT_THAT(Loaded(), ElementsAre("Landing", "Globe"));
  EXPECT_THAT(Tracked(), ElementsAre("scenes/Landing", "scenes/Globe"));
  EXPECT_TRUE(Hidden());
}

TEST_F(ScenesManagerTest, LandingThatNeedsADownloadLoadsUnderTheLogo) {
  // Replaces the cached entry from the fixture, so the manager sees a download and picks the
  // covered path.
  catalog->AddScene("Landing", "scenes/Landing", 5000);
  scenes->LoadLandingScene();
  ASSERT_TRUE(runner.RunUntil([&] { return Covered(); }, 120));
  EXPECT_TRUE(logo->activeSelf());
  // Checked at the first moment of full cover. If the scene were already in, the player could have
  // seen the swap happen.
  EXPECT_FALSE(world.IsSceneLoaded("scenes/Landing"))
      << "the swap starts once the screen is covered";
  Settle();
  EXPECT_TRUE(world.IsSceneLoaded("scenes/Landing"));
  EXPECT_TRUE(Hidden());
}

TEST_F(ScenesManagerTest, CarouselAfterLandingKeepsTheRetainedGlobe) {
  // Brings in landing and the globe, so the carousel load has one scene to drop and one to keep.
  scenes->LoadLandingScene();
  Settle();
  scenes->LoadCarouselScene(false);
  Settle();
  EXPECT_THAT(Loaded(), ElementsAre("Globe", "Carousel"));
  EXPECT_THAT(Tracked(), ElementsAre("scenes/Globe", "scenes/Carousel"))
      << "the globe is loaded once";
}

TEST_F(ScenesManagerTest, LoadingALoadedSceneDoesNothing) {
  scenes->LoadGlobeScene();
  Settle();
  int completions = 0;
  // Asking for a scene that is already loaded is a complete no-op: even the completion callback
  // stays silent, so a caller must not wait for it.
  scenes->LoadScene(
      globe, true, [&] { ++completions; }, TransitionType::Fade);
  Settle();
  EXPECT_EQ(completions, 0);
  EXPECT_THAT(Tracked(), ElementsAre("scenes/Globe"));
}

TEST_F(ScenesManagerTest, UnloadAdditiveScenesGoesInLoadOrder) {
  // The groups link each pair among the three scenes, so loading one is not expected to push out
  // another. The assertion below confirms that all three are in before the unload starts.
  globe->retainGroup = {gallery, onboarding};
  gallery->retainGroup = {onboarding};
  for (auto& d : {globe, gallery, onboarding}) {
    scenes->LoadScene(d, false, {}, TransitionType::Fade);
    // Loads one scene at a time, which fixes the load order that the unload is compared with.
    Settle();
  }
  ASSERT_THAT(Tracked(), ElementsAre("scenes/Globe", "scenes/Gallery", "scenes/Onboarding"));
  std::vector<std::string> gone;
  for (const char* root : {"GlobeRoot", "GalleryRoot", "OnboardingRoot"}) {
    auto& probe = world.FindObject(root)->AddComponent<Probe>();
    // root is captured by value because the loop variable changes; gone is shared by reference and
    // outlives the unload, which settles within this test.
    probe.onDestroy = [&gone, root] { gone.push_back(root); };
  }
  scenes->UnloadAdditiveScenes();
  Settle();
  EXPECT_THAT(gone, ElementsAre("GlobeRoot", "GalleryRoot", "OnboardingRoot"));
  EXPECT_TRUE(scenes->loadedScenes.empty());
  EXPECT_TRUE(Loaded().empty());
}

// A swap that starts while another is still loading waits for it, so what the earlier one
// brought in is known and goes: a globe still arriving when an experience's AR scene is asked
// for must not stay behind in front of the AR camera.
TEST_F(ScenesManagerTest, ASwapStartedDuringAnotherUnloadsWhatTheOtherBrings) {
  struct Case {
    const char* name;
    std::function<void()> first;  // a swap that brings the globe with it
    std::string firstScene;
    std::function<void()> next;
    const char* nextScene;
  };
  const Case cases[] = {
      {"carousel, then an experience's AR scene", [&] { scenes->LoadCarouselScene(true); },
       "scenes/Carousel", [&] { scenes->LoadPlaneTrackerScene(); }, "PlaneTracker"},
      {"a cached landing, then the onboarding", [&] { scenes->LoadLandingScene(); },
       "scenes/Landing", [&] { scenes->LoadOnBoardingScene(); }, "Onboarding"},
  };
  for (const Case& c : cases) {
    c.first();
    // Returns as soon as the first scene is in, and the next swap is requested without another
    // frame. The globe that follows it is then still on its way, which is the overlap under test.
    ASSERT_TRUE(runner.RunUntil([&] { return world.IsSceneLoaded(c.firstScene); }, 400)) << c.name;
    c.next();
    Settle();
    // One scene must remain in the world and in the list. A late globe would show up here as a
    // second entry.
    EXPECT_THAT(Loaded(), ElementsAre(c.nextScene)) << c.name;
    EXPECT_THAT(Tracked(), ElementsAre(std::string("scenes/") + c.nextScene)) << c.name;
    EXPECT_TRUE(Hidden()) << c.name;
    // Empties the manager so that the second case doesn't start with the tracker scene of the
    // first.
    scenes->UnloadAdditiveScenes();
    Settle();
  }
}

TEST_F(ScenesManagerTest, TrackerScenesHoldTheCoverBeforeFadingOut) {
  struct Case {
    Ref<SceneData> scene;
    double hold;
  };
  // The face tracker keeps the cover for 1.75 s after its scene is in, the plane tracker for 1.0
  // s.
  for (const Case& c : {Case{face, 1.75}, Case{plane, 1.0}}) {
    scenes->LoadScene(c.scene, true, {}, TransitionType::FadeWithLogo);
    ASSERT_TRUE(runner.RunUntil([&] { return world.IsSceneLoaded(c.scene->scenePath); }, 200));
    const double loadedAt = world.time().time;
    // The first drop of alpha below 1 marks the end of the hold. For a scene loaded at 2.0 s with
    // a hold of 1.75 s that is 3.75 s, give or take 2.5 / 60 = 0.04 s for stepping in frames.
    ASSERT_TRUE(runner.RunUntil([&] { return tint->alpha < 1.0f; }, 400));
    EXPECT_NEAR(world.time().time - loadedAt, c.hold, 2.5 / 60) << c.scene->scenePath;
    Settle();
    EXPECT_TRUE(Hidden());
  }
}

// Uses a screen without any registry or ScenesManager, so fades and callbacks are tested on their
// own.
TEST(TransitionScreenTest, FadesAndReplacesARunningFade) {
  FrameRunner runner;
  auto& world = runner.world();
  auto& speed = world.assets().Create<FloatData>();
  speed.Value = 0.5f;
  engine::SceneObject& root = world.CreateObject("screen");
  engine::SceneObject& canvasObject = world.CreateObject("canvas", &root);
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  auto& tint = canvasObject.AddComponent<engine::CanvasGroup>();
  engine::SceneObject& logo = world.CreateObject("logo", &canvasObject);
  // Inactive while the component is added and wired; activating it then has to turn the canvas off
  // by itself, as checked right after.
  root.SetActive(false);
  auto& screen = root.AddComponent<TransitionScreen>();
  screen.canvas = &canvas;
  screen.screenTint = &tint;
  screen.logo = &logo;
  screen.tweenSpeed = &speed;
  root.SetActive(true);
  EXPECT_FALSE(canvasObject.activeSelf());

  std::vector<std::string> done;
  screen.Show(TransitionType::FadeWithLogo, [&] { done.push_back("shown-with-logo"); });
  // Ten frames start the 0.5 s fade without finishing it, so the second Show meets one that is
  // still running.
  runner.RunFrames(10);
  EXPECT_TRUE(canvasObject.activeSelf()) << "the canvas comes on when the fade starts";
  EXPECT_TRUE(logo.activeSelf());
  screen.Show(TransitionType::Fade, [&] { done.push_back("shown"); });
  EXPECT_FALSE(logo.activeSelf()) << "a plain fade hides the logo first";
  // Twice the fade time, so the first callback would have had time to run if its fade had not been
  // dropped.
  runner.RunFor(1.0);
  EXPECT_THAT(done, ElementsAre("shown")) << "the replaced fade never completes";
  EXPECT_FLOAT_EQ(tint.alpha, 1.0f);

  // Hiding turns the canvas off as well as fading it, and its callback comes after that of the
  // earlier Show.
  screen.Hide(TransitionType::FadeWithLogo, [&] { done.push_back("hidden"); });
  runner.RunFor(1.0);
  EXPECT_THAT(done, ElementsAre("shown", "hidden"));
  EXPECT_FALSE(canvasObject.activeSelf());

  LogCapture capture(world.log());
  // A transition type without an implementation logs an error and drops its callback, so code
  // waiting for it would never continue. The count of 2 at the end confirms that neither call
  // added an entry.
  screen.Show(TransitionType::SlideLeft, [&] { done.push_back("never"); });
  screen.Hide(TransitionType::Custom, [&] { done.push_back("never"); });
  runner.RunFor(1.0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               " TransitionType SlideLeft not implemented. Please implement."));
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               " TransitionType Custom not implemented. Please implement."));
  EXPECT_EQ(done.size(), 2u);
}

}  // namespace
}  // namespace lumora

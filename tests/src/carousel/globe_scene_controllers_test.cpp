/*
 * Checks which animator triggers the globe, landing and standalone controllers set as the app's
 * state machine moves between its states. The fixture loads a probe animator controller from
 * inline JSON and builds a shared app machine, and the helpers attach fresh controllers to both. A
 * test moves the machine, runs a frame where start-up work is expected, and reads the triggers
 * back. Triggers pile up on the probe, so a test that looks at several changes clears them in
 * between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/app/app_types.h"
#include "src/carousel/globe_scene_controller.h"
#include "src/carousel/globe_stand_alone.h"
#include "src/carousel/landing_scene_controller.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The scene controllers on their own (no registry), with the app's states authored, over an
// animator whose controller takes every trigger and never consumes one, so a test reads which
// triggers were set.
class SceneControllersTest : public ::testing::Test {
 protected:
  // Types are registered before loading because LoadAssets is given the registry along with JSON
  // that names its asset by type.
  void SetUp() override {
    engine::RegisterEngineTypes(registry);
    RegisterAppTypes(registry);
    const auto errors = engine::LoadAssets(
        {{"animator.asset.json", R"({"type": "AnimatorController", "address": "probe",
            "fields": {"parameters": [{"name": "Home", "type": "Trigger"},
                                      {"name": "Carousel", "type": "Trigger"},
                                      {"name": "InitCarousel", "type": "Trigger"},
                                      {"name": "Splash", "type": "Trigger"}],
                       "layers": [{"name": "Base", "defaultState": "Still",
                                   "states": [{"name": "Still"}]}]}})"}},
        registry, world.assets());
    // A failure here ends SetUp and the test body is skipped. The message is built only on
    // failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto& db = world.assets();
    app = &db.Create<StateMachine>("app");
    for (auto* s : {&ready, &home, &carousel, &leave}) *s = &db.Create<State>("");
    // The leave state is created as well but is not one of the machine's states; the landing
    // controller merely receives a reference to it.
    app->states = {ready, home, carousel};
    app->defaultState = ready;
    app->Reset();
  }

  engine::Animator& AddAnimator(engine::SceneObject& o) {
    auto& a = o.AddComponent<engine::Animator>();
    // Yields null if the address is not found or holds another type.
    a.controller = dynamic_cast<engine::AnimatorController*>(world.assets().Find("probe"));
    return a;
  }
  // Lists the set triggers in this fixed order, not in the order they were set, so an expectation
  // on two names says nothing about which came first.
  std::vector<std::string> Pending(const engine::Animator& a) const {
    std::vector<std::string> out;
    for (const char* t : {"Home", "Carousel", "InitCarousel", "Splash"}) {
      if (a.GetBool(t)) out.emplace_back(t);
    }
    return out;
  }
  void ClearTriggers(engine::Animator& a) {
    for (const char* t : {"Home", "Carousel", "InitCarousel", "Splash"}) a.ResetTrigger(t);
  }

  // Activation comes last, once every reference is wired, because the controller already reacts to
  // the app state at that moment, before any frame has run.
  GlobeSceneController& MakeGlobeScene() {
    engine::SceneObject& o = world.CreateObject("GlobeScene");
    o.SetActive(false);
    auto& c = o.AddComponent<GlobeSceneController>();
    c.globeAnimator = &AddAnimator(o);
    c.stateMachine = &world.assets().Create<StateMachine>("globe");
    c.globeStartState = &world.assets().Create<State>("");
    c.stateMachine->states = {c.globeStartState};
    c.appStateMachine = app;
    c.homeState = home;
    c.carouselState = carousel;
    o.SetActive(true);
    return c;
  }
  LandingSceneController& MakeLanding() {
    engine::SceneObject& o = world.CreateObject("Landing");
    o.SetActive(false);
    auto& c = o.AddComponent<LandingSceneController>();
    c.landingAnimator = &AddAnimator(o);
    c.appStateMachine = app;
    c.homeState = home;
    c.carouselState = carousel;
    c.leaveState = leave;
    o.SetActive(true);
    return c;
  }

  engine::FrameRunner runner;
  // Bound to the runner above, which therefore has to be declared first.
  engine::World& world = runner.world();
  engine::TypeRegistry registry;
  StateMachine* app = nullptr;
  engine::Ref<State> ready, home, carousel, leave;
};

TEST_F(SceneControllersTest, TheGlobeFollowsTheAppStateAndStartsItsOwnMachine) {
  app->ChangeToState(home.Get());
  GlobeSceneController& c = MakeGlobeScene();
  EXPECT_THAT(Pending(*c.globeAnimator), IsEmpty());  // not in the carousel when waking
  runner.RunFrame();
  // Its own machine enters the start state by the first frame, whatever the app machine is doing.
  EXPECT_TRUE(c.stateMachine->IsCurrentState(c.globeStartState.Get()));
  EXPECT_THAT(Pending(*c.globeAnimator), ElementsAre("Home"));

  ClearTriggers(*c.globeAnimator);
  app->ChangeToState(carousel.Get());
  EXPECT_THAT(Pending(*c.globeAnimator), ElementsAre("Carousel"));
  ClearTriggers(*c.globeAnimator);
  app->ChangeToState(ready.Get());  // neither: nothing
  EXPECT_THAT(Pending(*c.globeAnimator), IsEmpty());
  app->ChangeToState(home.Get());
  EXPECT_THAT(Pending(*c.globeAnimator), ElementsAre("Home"));

  // Gone: app state changes no longer reach it.
  engine::Animator* animator = c.globeAnimator.Get();
  ClearTriggers(*animator);
  // Destroys only the component. The animator is on the same scene object and lives on, which is
  // why its pointer was saved beforehand and can still be read below.
  world.Destroy(c);
  runner.RunFrame();
  app->ChangeToState(carousel.Get());
  EXPECT_THAT(Pending(*animator), IsEmpty());
}

TEST_F(SceneControllersTest, AGlobeSceneLoadedInTheCarouselJumpsThereFirst) {
  app->ChangeToState(carousel.Get());
  GlobeSceneController& c = MakeGlobeScene();
  // Set by activation alone. The ordinary Carousel trigger joins it on the first frame, and both
  // stay pending because the probe consumes neither.
  EXPECT_THAT(Pending(*c.globeAnimator), ElementsAre("InitCarousel"));
  runner.RunFrame();
  EXPECT_THAT(Pending(*c.globeAnimator), ElementsAre("Carousel", "InitCarousel"));
}

TEST_F(SceneControllersTest, TheLandingPageSaysHomeOnlyWhenComingBackFromTheCarousel) {
  struct Case {
    // Points at the fixture's references, which SetUp has filled by the time a path is walked.
    std::vector<engine::Ref<State>*> path;  // states entered before the landing page starts
    const char* expected;
  };
  // What counts is the state immediately before home. In the first case that is the default,
  // ready; in the second it is the carousel; in the third the carousel was visited, but ready came
  // in between, so the answer is Splash again.
  const Case cases[] = {
      {{&home}, "Splash"},
      {{&carousel, &home}, "Home"},
      {{&home, &carousel, &ready, &home}, "Splash"},
  };
  for (const Case& k : cases) {
    // The app machine is shared by all the cases, so each path starts again from the default
    // state.
    app->Reset();
    for (auto* s : k.path) app->ChangeToState(s->Get());
    LandingSceneController& c = MakeLanding();
    runner.RunFrame();
    EXPECT_THAT(Pending(*c.landingAnimator), ElementsAre(k.expected));
    // Removes the whole object, so that no earlier page is still listening when the next case
    // moves the machine.
    world.Destroy(c.sceneObject());
    runner.RunFrame();
  }
  // And on every change while it lives.
  app->ChangeToState(home.Get());
  LandingSceneController& c = MakeLanding();
  runner.RunFrame();
  ClearTriggers(*c.landingAnimator);
  app->ChangeToState(carousel.Get());
  EXPECT_THAT(Pending(*c.landingAnimator), ElementsAre("Splash"));
  ClearTriggers(*c.landingAnimator);
  app->ChangeToState(home.Get());
  // The step before this one entered the carousel, so the running page sees a return from it and
  // says Home, just as a newly started page would.
  EXPECT_THAT(Pending(*c.landingAnimator), ElementsAre("Home"));
}

TEST_F(SceneControllersTest, TheStandaloneTriggerFiresOnlyWhenTheSceneRunsAlone) {
  // Deducing std::pair from its arguments turns both literals into const char*, so the two
  // elements have the same type although the names differ in length.
  for (const auto& [trigger, name] : {std::pair{StandAloneGlobeTrigger::Home, "Home"},
                                      std::pair{StandAloneGlobeTrigger::Carousel, "Carousel"}}) {
    engine::SceneObject& o = world.CreateObject("Standalone");
    auto& s = o.AddComponent<GlobeStandAlone>();
    s.globeAnimator = &AddAnimator(o);
    s.trigger = trigger;
    runner.RunFrame();  // one scene loaded: the globe runs on its own
    EXPECT_THAT(Pending(*s.globeAnimator), ElementsAre(name));
    world.Destroy(o);
    runner.RunFrame();
  }
  world.codeScenes().Register("scenes/Other",
                              [](engine::Scene& scene) { scene.CreateObject("x"); });
  // The load is asynchronous, so frames are run before the second globe is created; otherwise it
  // could start while it still counts as alone.
  world.LoadSceneAsync("scenes/Other");
  runner.RunFrames(2);
  engine::SceneObject& o = world.CreateObject("Standalone");
  auto& s = o.AddComponent<GlobeStandAlone>();
  s.globeAnimator = &AddAnimator(o);
  runner.RunFrame();
  EXPECT_THAT(Pending(*s.globeAnimator), IsEmpty());
}

}  // namespace
}  // namespace lumora

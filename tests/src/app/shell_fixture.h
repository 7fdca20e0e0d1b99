/*
 * Builds the main scene's object tree in code so that tests can run the real managers without
 * asset files. Construction wires states, screens, tracking and the transition screen under an
 * inactive registry; derived fixtures may add more objects, and Start then wakes everything at
 * once. After that, tests change state, let frames pass with Settle and read the current state,
 * the loaded screens and the recorded pages and events.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/app/state_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "src/tracking/app_tracking.h"
#include "support/fake_catalog.h"

namespace lumora::testing {

// The main scene's registry as code: state manager, view manager with its scenes manager,
// analytics and the transition screen, over code-built screens served by a fake catalog.
//   registry ─ state (StateManager) ─ view (ViewManager, ScenesManager, loader)
//            ─ tracking (AppTracking) ─ transition ─ canvas ─ logo
class ShellFixture {
 public:
  ShellFixture() {
    catalog = std::make_shared<FakeCatalog>(world);
    engine::ProvideService<engine::Catalog>(world, catalog);
    for (const char* name : {"Landing", "Globe", "Carousel", "Gallery", "Onboarding"}) {
      // The lambda keeps only the pointer, which is fine because the names are string literals and
      // outlive it.
      world.codeScenes().Register(std::string("scenes/") + name, [name](engine::Scene& s) {
        s.CreateObject(std::string(name) + "Root");
      });
    }
    auto& db = world.assets();
    machine = &db.Create<StateMachine>("flow/app");
    // The loop goes over the addresses of the Ref members so that each one can be assigned a new
    // state.
    for (auto* s : {&init, &ready, &onboarding, &home, &carousel, &experience, &gallery, &leave}) {
      *s = &db.Create<State>("");
    }
    // leave is left out on purpose: it is a target that the state manager interprets, not a state
    // the machine rests in.
    machine->states = {init, ready, onboarding, home, carousel, experience, gallery};
    machine->defaultState = init;
    // Reset has to follow the two assignments above, since it works from the states and the
    // default set there.
    machine->Reset();
    auto& speed = db.Create<FloatData>("speed");
    speed.Value = 0.25f;

    registry = &world.CreateObject("registry");
    // Keeps the components asleep while their fields are still being filled in; Start activates
    // the registry.
    registry->SetActive(false);
    state = &world.CreateObject("state", registry).AddComponent<StateManager>();
    state->appStateMachine = machine;
    state->APP_INIT_STATE = init;
    state->APP_READY_STATE = ready;
    state->APP_OBNOARDING_STATE = onboarding;
    state->APP_HOME_STATE = home;
    state->APP_CAROUSEL_STATE = carousel;
    state->APP_EXPERIENCE_STATE = experience;
    state->APP_GALLERY_STATE = gallery;
    state->LEAVE_STATE = leave;

    engine::SceneObject& viewObject = world.CreateObject("view", registry);
    view = &viewObject.AddComponent<ViewManager>();
    scenes = &viewObject.AddComponent<ScenesManager>();
    scenes->addressableSceneLoader = &viewObject.AddComponent<GenericAddressableSceneLoader>();
    scenes->landingSceneData = Data("scenes/Landing");
    scenes->globeSceneData = Data("scenes/Globe");
    scenes->carouselSceneData = Data("scenes/Carousel");
    scenes->gallerySceneData = Data("scenes/Gallery");
    scenes->onBoardingSceneData = Data("scenes/Onboarding");
    // Landing and carousel both retain the globe scene, so it is loaded along with them: entering
    // the landing page leaves Landing and Globe loaded. Onboarding has no such group and is loaded
    // alone.
    scenes->landingSceneData->retainGroup = {scenes->globeSceneData};
    scenes->carouselSceneData->retainGroup = {scenes->globeSceneData};

    tracking = &world.CreateObject("tracking", registry).AddComponent<AppTracking>();
    // Tracking goes to the two vectors instead of a host; only the name is kept and the JSON
    // payload is dropped. The callbacks hold this, so the fixture must stay where it was
    // constructed.
    tracking->host.OnTrackingPage = [this](const std::string& page, const std::string&) {
      pages.push_back(page);
    };
    tracking->host.OnTrackingEvent = [this](const std::string& event, const std::string&) {
      events.push_back(event);
    };

    engine::SceneObject& screenObject = world.CreateObject("transition", registry);
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &screenObject);
    cover = &canvasObject.AddComponent<engine::Canvas>();
    tint = &canvasObject.AddComponent<engine::CanvasGroup>();
    auto& screen = screenObject.AddComponent<TransitionScreen>();
    screen.canvas = cover;
    screen.screenTint = tint;
    screen.logo = &world.CreateObject("logo", &canvasObject);
    // speed is a local reference, but the object belongs to the asset database, so the pointer
    // stays valid after the constructor.
    screen.tweenSpeed = &speed;
    view->transitionScreen = &screen;
  }

  // Wakes the registry, as loading the main scene does.
  void Start() {
    // Managers is added last, when the registry already holds what derived fixtures put there.
    // Call Start once, as each call would add another Managers component.
    managers = &registry->AddComponent<Managers>();
    registry->SetActive(true);
  }

  // Makes a new asset on each call, with the path serving as both asset name and scene path.
  // Additive mode lets several screens be loaded side by side.
  engine::Ref<SceneData> Data(const std::string& path) {
    auto& d = world.assets().Create<SceneData>(path);
    d.scenePath = path;
    d.mode = engine::LoadSceneMode::Additive;
    return &d;
  }

  // The names of the loaded screens, in load order.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> out;
    for (engine::Scene* s : world.loadedScenes()) {
      // rfind with position 0 tests for a prefix, so scenes/Globe is listed as Globe and scenes
      // from other paths are left out.
      if (s->path().rfind("scenes/", 0) == 0) out.push_back(s->name());
    }
    return out;
  }
  // Both parts matter: an active canvas with alpha 0 hides nothing, and neither does a tinted
  // canvas that is switched off.
  bool Covered() const { return cover->sceneObject().activeSelf() && tint->alpha > 0.0f; }
  // Runs a fixed number of frames and waits for no condition, so a slower tween or a longer load
  // may need more.
  void Settle() { runner.RunFrames(90); }

  // Must come before world, which refers into it; the constructor in turn uses world for
  // everything it creates.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<FakeCatalog> catalog;
  StateMachine* machine = nullptr;
  engine::Ref<State> init, ready, onboarding, home, carousel, experience, gallery, leave;
  engine::SceneObject* registry = nullptr;
  Managers* managers = nullptr;
  StateManager* state = nullptr;
  ViewManager* view = nullptr;
  ScenesManager* scenes = nullptr;
  AppTracking* tracking = nullptr;
  engine::Canvas* cover = nullptr;
  engine::CanvasGroup* tint = nullptr;
  std::vector<std::string> pages;
  std::vector<std::string> events;
};

}  // namespace lumora::testing

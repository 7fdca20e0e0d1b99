/*
 * Builds a small running app around one experience controller, with scripted AR, in-memory
 * preferences and recorded tracking events in place of the real services. The constructor wires
 * the registry, its managers and the tracker scenes, then creates the states and the item that
 * controllers read. Tests adjust those assets first, call StartController, change state on the
 * shared machine and let Settle run the clock. Results are read from the recorded events, the list
 * of loaded scenes, the user data and the scripted AR. Objects are wired while inactive and
 * activated last, so that components wake with their fields filled in.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/services/memory_preferences.h"
#include "engine/services/scripted_ar.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/data/data_manager.h"
#include "src/experience/experience_controller_base.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/face_tracking_adapter.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "src/tracking/app_tracking.h"

namespace lumora::testing {

using engine::Ref;
using engine::SceneObject;

inline constexpr const char* kAddress = "TestData";
inline constexpr int kSlot = 3;
// Count compares whole ids, so this text has to match the reported event letter for letter.
inline constexpr const char* kHeartbeat = "Camera Effect Hearbeat";
inline constexpr const char* kUnlocked = "Camera Effect Unlocked";

// The app around one experience: the registry with the progress, tracking (recorded) and the
// scenes manager, whose face and plane tracker scenes are code scenes headed by an effect base.
class ExperienceAppRig : public ::testing::Test {
 protected:
  ExperienceAppRig() {
    // The fakes are provided before any component is created, so that whatever looks up a service
    // finds these.
    engine::ProvideService<engine::Preferences>(world, prefs);
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);
    // The builder runs when the scene is loaded, not here, so each load gets new objects and
    // references into an earlier copy do not carry over.
    world.codeScenes().Register("scenes/FaceTracker", [](engine::Scene& s) {
      SceneObject& root = s.CreateObject("FaceTracker");
      root.AddComponent<FaceTrackingAdapter>();
      root.AddComponent<ExperienceEffectBase>();
    });
    world.codeScenes().Register("scenes/PlaneTracker", [](engine::Scene& s) {
      SceneObject& root = s.CreateObject("PlaneTracker");
      // Inactive until the origin has its camera and the effect base its camera manager; both are
      // needed when the components wake.
      root.SetActive(false);
      auto& origin = root.AddComponent<engine::ARSessionOrigin>();
      origin.camera = &s.CreateObject("AR Camera", &root).AddComponent<engine::Camera>();
      root.AddComponent<engine::ARPlaneManager>();
      root.AddComponent<engine::ARRaycastManager>();
      auto& camera = root.AddComponent<engine::ARCameraManager>();
      root.AddComponent<ExperienceEffectBase>().cameraManager = &camera;
      root.SetActive(true);
    });
    world.codeScenes().Register("scenes/Host", [](engine::Scene& s) { s.CreateObject("Host"); });

    SceneObject& registry = world.CreateObject("registry");
    // Everything below hangs under this inactive object, so activating it at the end wakes the
    // managers together, when their links to each other are complete.
    registry.SetActive(false);
    data = &world.CreateObject("data", &registry).AddComponent<DataManager>();
    tracking = &world.CreateObject("tracking", &registry).AddComponent<AppTracking>();
    SceneObject& view = world.CreateObject("view", &registry);
    ViewManager& viewManager = view.AddComponent<ViewManager>();
    scenes = &view.AddComponent<ScenesManager>();
    scenes->addressableSceneLoader = &view.AddComponent<GenericAddressableSceneLoader>();
    scenes->faceTrackerSceneData = Data("scenes/FaceTracker");
    scenes->planeTrackerSceneData = Data("scenes/PlaneTracker");
    viewManager.scenesManager = scenes;
    SceneObject& screenObject = world.CreateObject("transition", &registry);
    SceneObject& canvasObject = world.CreateObject("canvas", &screenObject);
    auto* screen = &screenObject.AddComponent<TransitionScreen>();
    screen->canvas = &canvasObject.AddComponent<engine::Canvas>();
    screen->screenTint = &canvasObject.AddComponent<engine::CanvasGroup>();
    screen->logo = &world.CreateObject("logo", &canvasObject);
    auto& speed = world.assets().Create<FloatData>("speed");
    speed.Value = 0.25f;
    screen->tweenSpeed = &speed;
    viewManager.transitionScreen = screen;
    registry.AddComponent<Managers>().appTracking = tracking;
    registry.SetActive(true);
    // Set after the registry's set-up, which points tracking at the host bridge.
    tracking->host.OnTrackingEvent = [this](const std::string& id, const std::string&) {
      events.push_back(id);
    };
    tracking->host.OnTrackingPage = [](const std::string&, const std::string&) {};
    // Ties the item's address to a progress slot. A controller whose item has some other address
    // finds no slot, which one test relies on.
    data->userData->SetAddressForId(kAddress, kSlot);

    auto& db = world.assets();
    machine = &db.Create<StateMachine>("machine");
    intro = &db.Create<State>("intro");
    lesson = &db.Create<State>("lesson");
    lens = &db.Create<State>("lens");
    item = &db.Create<ExperienceItemData>("item");
    item->address = kAddress;
    item->appScreen = AppScreen::Nigeria;
    item->cameraEffectName = "TestLens";
    // Lesson and lens use different trackers by default, so going from one to the other swaps
    // scenes. A test that wants the same tracker for both changes the item before starting.
    item->lessonType = ExperienceType::PlaneTracker;
    item->lessonPlaneDetectionMode = PlaneDetectionMode::Horizontal;
    item->lensType = ExperienceType::FaceTracker;
  }

  Ref<SceneData> Data(const std::string& path) {
    // The path serves both as asset name and as scene path, and Loaded later searches by that same
    // path. Additive mode lets a tracker scene sit beside what is already loaded.
    auto& d = world.assets().Create<SceneData>(path);
    d.scenePath = path;
    d.source = LoadSceneSource::InBuild;
    d.mode = engine::LoadSceneMode::Additive;
    return &d;
  }

  // The controller, woken with its states; `inApp` loads a second scene first, as the app
  // runs an experience beside its main scene.
  template <class Controller>
  Controller& StartController(bool inApp) {
    if (inApp) {
      world.LoadSceneAsync("scenes/Host");
      runner.RunFrame();
    }
    SceneObject& root = world.CreateObject("Experience");
    // Activation has to come after the assignments, because the controller picks its first state
    // from them. The frame that follows lets that first state be entered before the caller looks.
    root.SetActive(false);
    auto& started = root.AddComponent<Controller>();
    started.stateMachine = machine;
    started.introState = intro;
    started.lessonState = lesson;
    started.lensState = lens;
    started.experienceItemData = item;
    root.SetActive(true);
    runner.RunFrame();
    return started;
  }

  // Four seconds of simulated time, enough for the transition and the tracker scene's load or
  // unload to finish. Checks on loaded scenes made sooner may see the old state.
  void Settle() { runner.RunFor(4.0); }
  int Count(const std::string& id) const {
    return static_cast<int>(std::count(events.begin(), events.end(), id));
  }
  bool Loaded(const std::string& path) const {
    // An entry may be an empty reference, so it is tested before its path is read.
    return std::any_of(scenes->loadedScenes.begin(), scenes->loadedScenes.end(),
                       [&](const Ref<SceneData>& s) { return s && s->scenePath == path; });
  }

  engine::FrameRunner runner;
  // Refers into the runner, so the runner has to be declared first: members are initialised in
  // declaration order.
  engine::World& world = runner.world();
  std::shared_ptr<engine::MemoryPreferences> prefs = std::make_shared<engine::MemoryPreferences>();
  std::shared_ptr<engine::ScriptedAR> ar = std::make_shared<engine::ScriptedAR>();
  // Plain pointers to objects and assets that the world holds; the rig does not delete them.
  DataManager* data = nullptr;
  AppTracking* tracking = nullptr;
  ScenesManager* scenes = nullptr;
  StateMachine* machine = nullptr;
  State *intro = nullptr, *lesson = nullptr, *lens = nullptr;
  ExperienceItemData* item = nullptr;
  std::vector<std::string> events;
};

}  // namespace lumora::testing

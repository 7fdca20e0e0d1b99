#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ar/ar_camera_manager.h"
#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/scripted_ar.h"
#include "engine/ui/screen.h"
#include "src/experience/ar_helper.h"
#include "src/experience/experience_effect_base.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"
#include "src/nigeria/nigeria_controller.h"

namespace lumora::testing {

// A state machine asset with named states, the first one its default.
struct Machine {
  StateMachine* machine = nullptr;
  std::vector<State*> states;

  Machine(engine::World& world, const std::string& name, std::vector<std::string> names) {
    machine = &world.assets().Create<StateMachine>(name);
    for (const std::string& n : names) {
      states.push_back(&world.assets().Create<State>(name + "/" + n));
      machine->states.push_back(states.back());
    }
    machine->defaultState = states.front();
    machine->Reset();
  }
  State* operator[](std::size_t i) const { return states.at(i); }
  bool In(std::size_t i) const { return machine->IsCurrentState(states.at(i)); }
};

// The Nigeria experience's controller over a plane scene: a scripted AR platform with a 6 m
// floor at height 0, the camera 1.4 m up looking 45 degrees down along +z, and the challenge
// (an object with a screen-space canvas and a world-space one) to place. The plane scene is handed
// to the controller as the lesson would.
struct NigeriaRig {
  explicit NigeriaRig(bool arCapable = true) {
    engine::RegisterEngineTypes(registry);
    const auto errors = engine::LoadAssets(
        {{"challenge.template.json", R"({"address": "templates/challenge", "objects": [
            {"id": 1, "name": "Challenge", "components": []},
            {"id": 2, "name": "ChallengeCanvas", "parent": 1, "components": [{"type": "Canvas"}]},
            {"id": 3, "name": "Stage", "parent": 1, "components": [
              {"type": "Canvas", "fields": {"renderMode": "WorldSpace"}}]}]})"}},
        registry, world.assets());
    if (!errors.empty()) ADD_FAILURE() << errors.front();
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);
    ARHelper::Of(world).isARCapable = arCapable;
    ar->SetCameraPose({{0, 1.4f, 0}, engine::Quaternion::Euler(45, 0, 0)});

    engine::SceneObject& object = world.CreateObject("Nigeria");
    object.SetActive(false);
    controller = &object.AddComponent<NigeriaController>();
    controller->templateToPlace =
        dynamic_cast<engine::SceneTemplate*>(world.assets().Find("templates/challenge"));
    controller->shakuStateMachine = shaku.machine;
    controller->shakuInitState = shaku[1];
    controller->shakuStartState = shaku[2];
    controller->shakuCompleteState = shaku[3];
    controller->stateMachine = flow.machine;
    controller->introState = flow[1];
    controller->lessonState = flow[2];
    controller->lensState = flow[3];
    controller->TIP_1_COPY = "TIP_1";
    controller->TIP_2_COPY = "TIP_2";
    controller->TIP_3_COPY = "TIP_3";
    controller->START_COPY = "START";
    object.SetActive(true);
    runner.RunFrame();
  }

  // The plane scene comes in and is handed to the controller; one frame runs.
  void EnterPlaneScene() {
    engine::SceneObject& root = world.CreateObject("PlaneTracker");
    root.SetActive(false);
    origin = &root.AddComponent<engine::ARSessionOrigin>();
    origin->camera = &world.CreateObject("AR Camera", &root).AddComponent<engine::Camera>();
    planes = &root.AddComponent<engine::ARPlaneManager>();
    root.AddComponent<engine::ARRaycastManager>();
    cameraManager = &root.AddComponent<engine::ARCameraManager>();
    effect = &root.AddComponent<ExperienceEffectBase>();
    effect->cameraManager = cameraManager;
    root.SetActive(true);
    controller->currentType = ExperienceType::PlaneTracker;
    controller->OnEffectBaseAvailable(effect);
    runner.RunFrame();
  }

  void AddFloor() {
    engine::ARPlane floor;
    floor.id = 1;
    floor.boundary = {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
    ar->AddPlane(floor);
  }

  // A finger down at the screen's centre and held past its first frame, which a touch must be
  // to place the challenge.
  void HoldAtCentre() {
    input().TouchDown(0, ScreenCentre());
    runner.RunFrames(2);
  }

  // Seconds of frames on the fixed 60 Hz clock.
  void Run(double seconds) { runner.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  engine::Vector2 ScreenCentre() const { return world.Global<engine::Screen>().size() * 0.5f; }
  engine::Input& input() { return world.Global<engine::Input>(); }
  engine::SceneObject* placed() const { return controller->activePlacement.Get(); }

  bool Logged(const std::string& text) const {
    for (const engine::LogEntry& e : log.entries())
      if (e.text == text) return true;
    return false;
  }

  engine::TypeRegistry registry;
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::LogCapture log{world.log()};
  std::shared_ptr<engine::ScriptedAR> ar = std::make_shared<engine::ScriptedAR>();
  Machine shaku{world, "shaku", {"idle", "init", "start", "complete"}};
  Machine flow{world, "flow", {"idle", "intro", "lesson", "lens"}};
  NigeriaController* controller = nullptr;
  engine::ARSessionOrigin* origin = nullptr;
  engine::ARPlaneManager* planes = nullptr;
  engine::ARCameraManager* cameraManager = nullptr;
  ExperienceEffectBase* effect = nullptr;
};

}  // namespace lumora::testing

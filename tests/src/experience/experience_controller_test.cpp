#include "src/experience/experience_controller.h"

#include <gmock/gmock.h>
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
#include "engine/services/memory_preferences.h"
#include "engine/services/scripted_ar.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "src/capture/record_button_events.h"
#include "src/data/data_manager.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/face_tracking_adapter.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/scenes_manager.h"
#include "src/tracking/app_tracking.h"

namespace lumora {
namespace {

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;

constexpr const char* kAddress = "TestData";
constexpr int kSlot = 3;
constexpr const char* kHeartbeat = "Camera Effect Hearbeat";
constexpr const char* kUnlocked = "Camera Effect Unlocked";

// Counts the hooks a country controller would override.
class RecordingController : public ExperienceControllerBase {
 public:
  int mutes = 0;
  int unmutes = 0;
  void MuteRewardAudio() override { ++mutes; }
  void UnmuteRewardAudio() override { ++unmutes; }
};

// The app around one experience: the registry with the progress, tracking (recorded) and the
// scenes manager, whose face and plane tracker scenes are code scenes headed by an effect base.
class ExperienceControllerTest : public ::testing::Test {
 protected:
  ExperienceControllerTest() {
    engine::ProvideService<engine::Preferences>(world, prefs);
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);
    world.codeScenes().Register("scenes/FaceTracker", [](engine::Scene& s) {
      SceneObject& root = s.CreateObject("FaceTracker");
      root.AddComponent<FaceTrackingAdapter>();
      root.AddComponent<ExperienceEffectBase>();
    });
    world.codeScenes().Register("scenes/PlaneTracker", [](engine::Scene& s) {
      SceneObject& root = s.CreateObject("PlaneTracker");
      root.SetActive(false);
      root.AddComponent<engine::ARSessionOrigin>();
      root.AddComponent<engine::ARPlaneManager>();
      root.AddComponent<engine::ARRaycastManager>();
      auto& camera = root.AddComponent<engine::ARCameraManager>();
      root.AddComponent<ExperienceEffectBase>().cameraManager = &camera;
      root.SetActive(true);
    });
    world.codeScenes().Register("scenes/Host", [](engine::Scene& s) { s.CreateObject("Host"); });

    SceneObject& registry = world.CreateObject("registry");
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
    item->lessonType = ExperienceType::PlaneTracker;
    item->lessonPlaneDetectionMode = PlaneDetectionMode::Horizontal;
    item->lensType = ExperienceType::FaceTracker;
  }

  Ref<SceneData> Data(const std::string& path) {
    auto& d = world.assets().Create<SceneData>(path);
    d.scenePath = path;
    d.source = LoadSceneSource::InBuild;
    d.mode = engine::LoadSceneMode::Additive;
    return &d;
  }

  // The controller, woken with its states; `inApp` loads a second scene first, as the app
  // runs an experience beside its main scene.
  RecordingController& Start(bool inApp) {
    if (inApp) {
      world.LoadSceneAsync("scenes/Host");
      runner.RunFrame();
    }
    SceneObject& root = world.CreateObject("Experience");
    root.SetActive(false);
    controller = &root.AddComponent<RecordingController>();
    controller->stateMachine = machine;
    controller->introState = intro;
    controller->lessonState = lesson;
    controller->lensState = lens;
    controller->experienceItemData = item;
    root.SetActive(true);
    runner.RunFrame();
    return *controller;
  }

  void Settle() { runner.RunFor(4.0); }
  int Count(const std::string& id) const {
    return static_cast<int>(std::count(events.begin(), events.end(), id));
  }
  bool Loaded(const std::string& path) const {
    return std::any_of(scenes->loadedScenes.begin(), scenes->loadedScenes.end(),
                       [&](const Ref<SceneData>& s) { return s && s->scenePath == path; });
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<engine::MemoryPreferences> prefs = std::make_shared<engine::MemoryPreferences>();
  std::shared_ptr<engine::ScriptedAR> ar = std::make_shared<engine::ScriptedAR>();
  DataManager* data = nullptr;
  AppTracking* tracking = nullptr;
  ScenesManager* scenes = nullptr;
  StateMachine* machine = nullptr;
  State *intro = nullptr, *lesson = nullptr, *lens = nullptr;
  ExperienceItemData* item = nullptr;
  RecordingController* controller = nullptr;
  std::vector<std::string> events;
};

struct EntryCase {
  bool inApp;
  bool unlocked;
  bool entersLens;
};

class ExperienceEntryTest : public ExperienceControllerTest,
                            public ::testing::WithParamInterface<EntryCase> {};

// A returning user lands in the lens only inside the app; a scene run on its own always
// starts at the intro.
TEST_P(ExperienceEntryTest, StartsInTheLensOnlyInTheAppWithTheLensUnlocked) {
  const EntryCase c = GetParam();
  if (c.unlocked) data->userData->UnlockLens(kSlot);
  Start(c.inApp);
  EXPECT_EQ(machine->GetCurrentState(), c.entersLens ? lens : intro);
}

INSTANTIATE_TEST_SUITE_P(HostAndLens, ExperienceEntryTest,
                         ::testing::Values(EntryCase{false, false, false},
                                           EntryCase{false, true, false},
                                           EntryCase{true, false, false},
                                           EntryCase{true, true, true}));

TEST_F(ExperienceControllerTest, EachStateLoadsItsTrackerSceneAndConfiguresIt) {
  Start(false);
  Settle();
  EXPECT_TRUE(scenes->loadedScenes.empty());
  EXPECT_FALSE(controller->effectBase);

  machine->ChangeToState(lesson);
  Settle();
  EXPECT_TRUE(Loaded("scenes/PlaneTracker"));
  ASSERT_TRUE(controller->effectBase);
  EXPECT_EQ(controller->effectBase->Type(), ExperienceType::PlaneTracker);
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::Horizontal);
  EXPECT_TRUE(controller->effectBase->cameraManager->autoFocusRequested);

  machine->ChangeToState(lens);
  Settle();
  EXPECT_FALSE(Loaded("scenes/PlaneTracker"));
  EXPECT_TRUE(Loaded("scenes/FaceTracker"));
  ASSERT_TRUE(controller->effectBase);
  EXPECT_EQ(controller->effectBase->Type(), ExperienceType::FaceTracker);
  EXPECT_TRUE(controller->effectBase->faceAdapter);

  machine->ChangeToState(intro);
  Settle();
  EXPECT_TRUE(scenes->loadedScenes.empty());
  EXPECT_FALSE(controller->effectBase);
}

TEST_F(ExperienceControllerTest, LensOfTheSameTrackerKeepsTheLessonScene) {
  item->lensType = ExperienceType::PlaneTracker;
  item->lensPlaneDetectionMode = PlaneDetectionMode::Vertical;
  Start(false);
  machine->ChangeToState(lesson);
  Settle();
  ExperienceEffectBase* lessonBase = controller->effectBase.Get();
  ASSERT_NE(lessonBase, nullptr);
  machine->ChangeToState(lens);
  Settle();
  EXPECT_EQ(controller->effectBase.Get(), lessonBase);
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::Horizontal);
}

TEST_F(ExperienceControllerTest, HeartbeatsEveryFifteenSecondsWhileTheLensRuns) {
  Start(false);
  machine->ChangeToState(lens);
  EXPECT_EQ(Count(kHeartbeat), 1);  // at once
  runner.RunFor(14.9);
  EXPECT_EQ(Count(kHeartbeat), 1);
  runner.RunFor(0.2);
  EXPECT_EQ(Count(kHeartbeat), 2);
  runner.RunFor(15.0);
  EXPECT_EQ(Count(kHeartbeat), 3);

  machine->ChangeToState(intro);
  runner.RunFor(60.0);
  EXPECT_EQ(Count(kHeartbeat), 3);

  // Coming back restarts the beat at once.
  machine->ChangeToState(lens);
  EXPECT_EQ(Count(kHeartbeat), 4);
  world.Destroy(controller->sceneObject());
  runner.RunFor(30.0);
  EXPECT_EQ(Count(kHeartbeat), 4);
}

TEST_F(ExperienceControllerTest, LensUnlockIsKeptAndReportedOnce) {
  Start(false);
  EXPECT_EQ(Count("Lens Started"), 1);
  EXPECT_TRUE(data->userData->IsVisited(kSlot));
  machine->ChangeToState(lens);
  machine->ChangeToState(intro);
  machine->ChangeToState(lens);
  EXPECT_EQ(Count(kUnlocked), 1);
  EXPECT_TRUE(data->userData->IsLensUnlocked(kSlot));
  ASSERT_GE(events.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 4),
              ElementsAre("Lens Started", kHeartbeat, "Camera Effect Started", kUnlocked));
}

TEST_F(ExperienceControllerTest, AnAddressWithoutASlotTouchesNoProgress) {
  item->address = "NotInTheContentList";
  engine::LogCapture capture(world.log());
  Start(false);
  machine->ChangeToState(lens);
  EXPECT_EQ(Count("Lens Started"), 1);
  EXPECT_EQ(Count(kUnlocked), 0);
  EXPECT_EQ(Count(kHeartbeat), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "ExperienceControllerBase: no progress slot for "
                               "\"NotInTheContentList\"; the visit and lens are not kept"));
}

TEST_F(ExperienceControllerTest, CapturePreviewMutesAndUnmutesTheReward) {
  Start(false);
  RecordButtonEvents& record = RecordButtonEvents::Of(world);
  record.PreviewOpened.Raise();
  EXPECT_EQ(controller->mutes, 1);
  EXPECT_EQ(controller->unmutes, 0);
  record.PreviewClosed.Raise();
  EXPECT_EQ(controller->unmutes, 1);
  world.Destroy(controller->sceneObject());
  runner.RunFrame();
  record.PreviewOpened.Raise();  // nothing reaches a destroyed controller
}

// Opened on its own, a scene still runs its states but reads, writes and reports nothing.
TEST(ExperienceControllerWithoutAppTest, RunsItsStatesAlone) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto& machine = world.assets().Create<StateMachine>("machine");
  auto& intro = world.assets().Create<State>("intro");
  auto& lens = world.assets().Create<State>("lens");
  auto& item = world.assets().Create<ExperienceItemData>("item");
  item.address = kAddress;
  item.lensType = ExperienceType::PlaneTracker;
  SceneObject& root = world.CreateObject("Experience");
  root.SetActive(false);
  auto& controller = root.AddComponent<ExperienceController>();
  controller.stateMachine = &machine;
  controller.introState = &intro;
  controller.lensState = &lens;
  controller.experienceItemData = &item;
  root.SetActive(true);
  runner.RunFrame();
  EXPECT_EQ(machine.GetCurrentState(), &intro);
  EXPECT_FALSE(controller.CanAccessUserData());
  machine.ChangeToState(&lens);
  runner.RunFor(1.0);
  EXPECT_EQ(controller.currentType, ExperienceType::None);
  EXPECT_FALSE(controller.effectBase);
}

}  // namespace
}  // namespace lumora

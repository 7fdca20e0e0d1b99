/*
 * Checks the common life of an experience controller: which state it starts in, which tracker
 * scene each state loads, what it reports and when it stops. Most tests start a recording
 * controller inside the app rig, drive the state machine by hand and compare event counts as
 * simulated time passes. Progress is found through the item's address, so the item and the user
 * data must be prepared before the start. The last test builds a world without the app's registry,
 * to show that the states still run there.
 */
#include "src/experience/experience_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/state_manager.h"
#include "src/capture/record_button_events.h"
#include "tests/src/experience/experience_app_rig.h"

namespace lumora {
namespace {

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;

using testing::kAddress;
using testing::kHeartbeat;
using testing::kSlot;
using testing::kUnlocked;

// Counts the hooks a country controller would override.
class RecordingController : public ExperienceControllerBase {
 public:
  int mutes = 0;
  int unmutes = 0;
  void MuteRewardAudio() override { ++mutes; }
  void UnmuteRewardAudio() override { ++unmutes; }
};

class ExperienceControllerTest : public testing::ExperienceAppRig {
 protected:
  // Keeps the pointer as well as returning it, so tests can reach the controller later. It dangles
  // once the controller's object has been destroyed.
  RecordingController& Start(bool inApp) {
    controller = &StartController<RecordingController>(inApp);
    return *controller;
  }
  RecordingController* controller = nullptr;
};

// One row of the start-up table: two conditions, and whether the lens is the expected first state.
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
  // Has to come before the start, since the controller reads the unlock when it chooses its first
  // state.
  if (c.unlocked) data->userData->UnlockLens(kSlot);
  Start(c.inApp);
  EXPECT_EQ(machine->GetCurrentState(), c.entersLens ? lens : intro);
}

// All four combinations, so that neither condition is enough alone: just the row with both true
// ends in the lens.
INSTANTIATE_TEST_SUITE_P(HostAndLens, ExperienceEntryTest,
                         ::testing::Values(EntryCase{false, false, false},
                                           EntryCase{false, true, false},
                                           EntryCase{true, false, false},
                                           EntryCase{true, true, true}));

TEST_F(ExperienceControllerTest, EachStateLoadsItsTrackerSceneAndConfiguresIt) {
  Start(false);
  Settle();
  // The intro needs no tracker, so even after the settling time no scene is loaded and there is no
  // effect base.
  EXPECT_TRUE(scenes->loadedScenes.empty());
  EXPECT_FALSE(controller->effectBase);

  machine->ChangeToState(lesson);
  Settle();
  EXPECT_TRUE(Loaded("scenes/PlaneTracker"));
  // Asserted rather than expected, because the next lines read through the reference.
  ASSERT_TRUE(controller->effectBase);
  EXPECT_EQ(controller->effectBase->Type(), ExperienceType::PlaneTracker);
  EXPECT_EQ(ar->planeDetectionMode(), PlaneDetectionMode::Horizontal);
  EXPECT_TRUE(controller->effectBase->cameraManager->autoFocusRequested);

  machine->ChangeToState(lens);
  Settle();
  // Plane and face tracking live in different scenes, so the lesson's scene has to be gone once
  // the lens has settled, not just joined by the new one.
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
  // Differs from the lesson's mode on purpose. With the same tracker type the scene and its effect
  // base are kept, and the mode stays Horizontal, so the lens's Vertical is not applied on this
  // path.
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
  // Counted before any frame has run: the first beat comes from entering the state. The next are
  // due at 15 s and 30 s, so the count is still 1 at 14.9 s, 2 at 15.1 s and 3 at 30.1 s.
  EXPECT_EQ(Count(kHeartbeat), 1);  // at once
  runner.RunFor(14.9);
  EXPECT_EQ(Count(kHeartbeat), 1);
  runner.RunFor(0.2);
  EXPECT_EQ(Count(kHeartbeat), 2);
  runner.RunFor(15.0);
  EXPECT_EQ(Count(kHeartbeat), 3);

  machine->ChangeToState(intro);
  // Four beat intervals pass in the intro; a timer left running would show up in the count.
  runner.RunFor(60.0);
  EXPECT_EQ(Count(kHeartbeat), 3);

  // Coming back restarts the beat at once.
  machine->ChangeToState(lens);
  EXPECT_EQ(Count(kHeartbeat), 4);
  // Destroyed while the lens is still the current state, so the timer must end with the object and
  // not rely on a state change.
  world.Destroy(controller->sceneObject());
  runner.RunFor(30.0);
  EXPECT_EQ(Count(kHeartbeat), 4);
}

// Leaving goes through the app's state first; the experience's scene is unloaded later, under
// the cover. No beat may fall in between: it would be reported against the carousel.
TEST_F(ExperienceControllerTest, NoHeartbeatOnceTheAppHasLeftTheExperience) {
  auto& db = world.assets();
  auto& appMachine = db.Create<StateMachine>("app-machine");
  SceneObject& appObject = world.CreateObject("app");
  appObject.SetActive(false);
  auto& app = appObject.AddComponent<StateManager>();
  app.appStateMachine = &appMachine;
  app.APP_EXPERIENCE_STATE = &db.Create<State>("app-experience");
  app.APP_CAROUSEL_STATE = &db.Create<State>("app-carousel");
  appObject.SetActive(true);
  // The app state is reached through the registry, so it is put there, and set to the experience,
  // before the controller starts.
  Managers::instance(world)->stateManager = &app;
  app.EnterExperience();

  Start(false);
  machine->ChangeToState(lens);
  runner.RunFor(15.1);
  EXPECT_EQ(Count(kHeartbeat), 2);
  // The experience's own machine stays in the lens; only the app's state changes. The next 30 s
  // would hold two more beats if the controller looked at its own state alone.
  app.EnterCarousel();
  runner.RunFor(30.0);
  EXPECT_EQ(Count(kHeartbeat), 2);
}

TEST_F(ExperienceControllerTest, LensUnlockIsKeptAndReportedOnce) {
  Start(false);
  EXPECT_EQ(Count("Lens Started"), 1);
  EXPECT_TRUE(data->userData->IsVisited(kSlot));
  // Two visits to the lens with the intro in between: the second finds the lens already unlocked,
  // so the unlock is not reported again.
  machine->ChangeToState(lens);
  machine->ChangeToState(intro);
  machine->ChangeToState(lens);
  EXPECT_EQ(Count(kUnlocked), 1);
  EXPECT_TRUE(data->userData->IsLensUnlocked(kSlot));
  ASSERT_GE(events.size(), 4u);
  // Just the first four events are compared, as the second visit adds more. The first beat
  // precedes the start event, and the unlock comes after both. The size check above keeps the
  // range within the vector.
  EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 4),
              ElementsAre("Lens Started", kHeartbeat, "Camera Effect Started", kUnlocked));
}

TEST_F(ExperienceControllerTest, AnAddressWithoutASlotTouchesNoProgress) {
  item->address = "NotInTheContentList";
  // Capturing begins before the start so that a warning given while the controller wakes is caught
  // too.
  engine::LogCapture capture(world.log());
  Start(false);
  machine->ChangeToState(lens);
  // Without a slot the visit and the beat are still reported; what falls away is the unlock, which
  // depends on stored progress.
  EXPECT_EQ(Count("Lens Started"), 1);
  EXPECT_EQ(Count(kUnlocked), 0);
  EXPECT_EQ(Count(kHeartbeat), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "Experience: no progress slot for "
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
  // From here the counters cannot be read, because the controller is gone. The last raise passes
  // if the destroyed controller's handlers are no longer called.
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
  // The lens asks for a tracker, yet below the current type stays None and no effect base appears:
  // without the app's managers there is nothing to load the scene with.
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

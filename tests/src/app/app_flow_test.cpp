/*
 * Runs the main scene's flow from the moment the data is ready to the exit: landing page,
 * onboarding, carousel, deep links, host closing and the back button. The fixture adds the data
 * manager, deep linker and recording services to the shell's registry before it is woken. A test
 * may queue start parameters, then signals that the data is ready, and the state machine moves on
 * from there. Results are read from the current state, the loaded screens, the tracked pages and
 * events, and the recorders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/services/application.h"
#include "engine/services/memory_preferences.h"
#include "engine/services/recorded_screen_sleep.h"
#include "shell_fixture.h"
#include "src/app/experience_deep_linker.h"
#include "src/app/native_bridge.h"
#include "src/app/native_bridge_data.h"
#include "src/data/data_manager.h"
#include "src/data/experience_item_data.h"
#include "support/quit_recorder.h"

namespace lumora {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::QuitRecorder;

// The registry with the data manager and deep linker, over a preferences store that a second
// fixture can share (a second launch).
class FlowFixture : public testing::ShellFixture {
 public:
  // The base fixture has left the registry inactive, so services and components can still be added
  // here. Call Start afterwards to wake them. Passing in another fixture's store makes this one a
  // later launch on the same device.
  explicit FlowFixture(std::shared_ptr<engine::MemoryPreferences> store =
                           std::make_shared<engine::MemoryPreferences>())
      : prefs(std::move(store)) {
    engine::ProvideService<engine::Preferences>(world, prefs);
    engine::ProvideService<engine::Application>(world, app);
    engine::ProvideService<engine::ScreenSleep>(world, screen);
    auto& appData = world.assets().Create<AppData>("appData");
    bridgeData = &world.assets().Create<NativeBridgeData>("bridgeData");
    auto& dataObject = world.CreateObject("data", registry);
    dataObject.SetSiblingIndex(0);  // data first, as authored
    data = &dataObject.AddComponent<DataManager>();
    data->appData = &appData;
    linker = &world.CreateObject("linker", registry).AddComponent<ExperienceDeepLinker>();
    NativeBridge::Instance(world);
  }
  // Call this before DataReady, because the queued parameters are read when the data becomes ready
  // and are then cleared.
  void Queue(const std::string& language, const std::string& contentId) {
    bridgeData->SetQueueStartParams(
        std::make_shared<StartParams>(StartParams{language, contentId}));
  }
  // Stands in for the data manager's own completion signal by raising the event, then runs frames
  // so that transitions and scene loads finish.
  void DataReady() {
    JSONDataManager::StaticEvents(world).AppDataInitialised.Raise();
    Settle();
  }
  State* Current() const { return machine->GetCurrentState(); }

  std::shared_ptr<engine::MemoryPreferences> prefs;
  std::shared_ptr<QuitRecorder> app = std::make_shared<QuitRecorder>();
  std::shared_ptr<engine::RecordedScreenSleep> screen =
      std::make_shared<engine::RecordedScreenSleep>(world.log());
  NativeBridgeData* bridgeData = nullptr;
  DataManager* data = nullptr;
  ExperienceDeepLinker* linker = nullptr;
};

class AppFlowTest : public ::testing::Test, public FlowFixture {
 protected:
  // Wakes the registry before each test body. A FlowFixture created by hand, such as the second
  // launch below, has to call Start itself.
  AppFlowTest() { Start(); }
};

TEST_F(AppFlowTest, FirstLaunchWalksThroughTheOnboardingTheNextSkipsIt) {
  DataReady();
  EXPECT_EQ(Current(), home.Get()) << "no queued start: English, landing page";
  EXPECT_THAT(Loaded(), ElementsAre("Landing", "Globe"));
  // The leave state is a request to move on rather than a screen; where it leads depends on the
  // current state and on whether the onboarding is still pending.
  state->ChangeToState(leave.Get());
  Settle();
  EXPECT_EQ(Current(), onboarding.Get());
  EXPECT_THAT(Loaded(), ElementsAre("Onboarding"));
  state->ChangeToState(leave.Get());
  Settle();
  EXPECT_EQ(Current(), carousel.Get());
  EXPECT_THAT(pages, ElementsAre("landing_main", "onboarding_main", "carousel_main"));

  // The second fixture has its own world and shares only the preferences store, so skipping the
  // onboarding can only come from what the first launch saved.
  FlowFixture second(prefs);
  second.Start();
  second.DataReady();
  second.state->ChangeToState(second.leave.Get());
  EXPECT_EQ(second.Current(), second.carousel.Get());
}

TEST_F(AppFlowTest, BackInTheOnboardingReturnsToTheLandingPageAndKeepsItPending) {
  DataReady();
  state->ChangeToState(leave.Get());
  state->HandleBackButtonPress();
  EXPECT_EQ(Current(), home.Get());
  // Going back does not complete the onboarding, so the next attempt to leave the landing page
  // would show it again.
  EXPECT_TRUE(data->userData->firstRun);
}

TEST_F(AppFlowTest, ContentIdOpensTheCarouselOnThatExperience) {
  auto& nigeria = world.assets().Create<ExperienceItemData>("Experiences/Nigeria");
  auto& selection = world.assets().Create<ExperienceSelectedData>("selection");
  data->ManagedAwake();  // the user data exists from set-up
  // The linker needs both entries at the same index: the address to match the content id, and the
  // item data to put into the selection. Here both are at index 0.
  data->userData->SetAddressForId("Experiences/Nigeria", 0);
  data->userData->SetDataForId(&nigeria, 0);
  Queue("ja", "Experiences/Nigeria");
  LogCapture log(world.log());
  DataReady();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "DEEP LINK TO CONTENT INDEX Experiences/Nigeria"));
  EXPECT_EQ(Current(), carousel.Get());
  EXPECT_EQ(selection.Selected().Get(), &nigeria);
  EXPECT_EQ(bridgeData->QueueStartParams(), nullptr) << "the queue is emptied once used";
  // One page in the list means that the landing page was skipped, not shown briefly and then left.
  EXPECT_THAT(pages, ElementsAre("carousel_main"));
}

TEST_F(AppFlowTest, UnknownContentIdShowsTheLandingPage) {
  // No address is registered for this id, so the lookup fails and the flow falls back to the
  // landing page.
  Queue("en", "Experiences/Atlantis");
  LogCapture log(world.log());
  DataReady();
  EXPECT_EQ(Current(), home.Get());
  EXPECT_TRUE(log.ContainsText("Deep link shows the landing page"));
}

TEST_F(AppFlowTest, HostClosingReturnsToReadyAndUnloadsTheScreens) {
  DataReady();
  // The event is raised as if the host had sent its closing message; the flow goes back to ready,
  // not to init, since the data is still loaded.
  NativeBridge::StaticEvents(world).OnPlexaClosedEventCalled.Raise();
  Settle();
  EXPECT_EQ(Current(), ready.Get());
  EXPECT_TRUE(Loaded().empty());
}

TEST_F(AppFlowTest, BackOnTheLandingPageReportsTheExitAndQuitsAfterAPause) {
  DataReady();
  state->HandleBackButtonPress();
  EXPECT_THAT(events, Contains("App Exited"));
  // The same pause as on the error view: no quit after 0.25 seconds, one after 0.35.
  runner.RunFor(0.25);
  EXPECT_EQ(app->quits, 0);
  runner.RunFor(0.1);
  EXPECT_EQ(app->quits, 1);
  EXPECT_TRUE(Loaded().empty());
}

TEST_F(AppFlowTest, StartBeforeTheDataIsReadyOnlyLogs) {
  LogCapture log(world.log());
  // The data event has not been raised, so the call must leave the machine in its initial state.
  state->StartApp("en", "");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "StartApp isDataReady is FALSE. StartApp was called before data was "
                           "initialised or data failed to initialised"));
  EXPECT_EQ(Current(), init.Get());
  EXPECT_TRUE(screen->neverSleep()) << "the screen is kept awake before anything else";
}

TEST_F(AppFlowTest, StartingKeepsTheScreenAwakeBeforeAndAfterTheFirstScreen) {
  ASSERT_FALSE(screen->neverSleep());
  // Stays at -1 if the landing page is never entered, which the later check would catch.
  int setWhenLandingEntered = -1;
  machine->OnStateChange.Add([&](State* current, State*) {
    // Records how often the sleep setting had been written when the landing page was entered. One
    // write comes before that and one after, so the count is 1 here and 2 at the end.
    if (current == home.Get()) setWhenLandingEntered = screen->setCount();
  });
  Queue("ja", "");
  DataReady();
  EXPECT_EQ(Current(), home.Get());
  EXPECT_TRUE(screen->neverSleep());
  EXPECT_EQ(setWhenLandingEntered, 1);
  EXPECT_EQ(screen->setCount(), 2);
}

}  // namespace
}  // namespace lumora

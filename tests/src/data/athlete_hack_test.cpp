/*
 * Taps an AthleteHack component and watches what the tenth tap does to the user's progress, the
 * log and the transition screen. The fixture builds the managers, the screen and an in-memory
 * preference store that the component works with. One further test runs the component with none of
 * these.
 */
#include "src/data/athlete_hack.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/memory_preferences.h"
#include "src/data/data_manager.h"
#include "src/data/user_data.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/transition_screen.h"

namespace lumora {
namespace {

using engine::LogLevel;

class AthleteHackTest : public ::testing::Test {
 protected:
  AthleteHackTest() {
    auto& speed = world.assets().Create<FloatData>();
    speed.Value = 0.25f;
    engine::SceneObject& registry = world.CreateObject("registry");
    // Kept inactive while the parts are added and wired, so that their start-up code runs only at
    // SetActive(true) below, with the store provided and the screen's fields set.
    registry.SetActive(false);
    engine::ProvideService<engine::Preferences>(world, store);
    world.CreateObject("data", &registry).AddComponent<DataManager>();
    auto& views = world.CreateObject("view", &registry).AddComponent<ViewManager>();
    engine::SceneObject& screenObject = world.CreateObject("transition", &registry);
    engine::SceneObject& canvasObject = world.CreateObject("canvas", &screenObject);
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    tint = &canvasObject.AddComponent<engine::CanvasGroup>();
    logo = &world.CreateObject("logo", &canvasObject);
    auto& screen = screenObject.AddComponent<TransitionScreen>();
    screen.canvas = canvas;
    screen.screenTint = tint;
    screen.logo = logo;
    screen.tweenSpeed = &speed;
    registry.AddComponent<Managers>();
    views.transitionScreen = &screen;
    registry.SetActive(true);

    hack = &world.CreateObject("tester").AddComponent<AthleteHack>();
    // Lets the new component start before a test taps it; a later Start would reset the count.
    runner.RunFrame();
  }
  void Tap(int times) {
    for (int i = 0; i < times; ++i) hack->IncrementTapCount();
  }
  int Available() {
    int n = 0;
    for (const auto& slot : Managers::Get<DataManager>(world)->userData->slots()) {
      n += slot.available ? 1 : 0;
    }
    return n;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<engine::MemoryPreferences> store = std::make_shared<engine::MemoryPreferences>();
  engine::Canvas* canvas;
  engine::CanvasGroup* tint;
  engine::SceneObject* logo;
  AthleteHack* hack;
};

TEST_F(AthleteHackTest, TheTenthTapUnlocksEverythingAndFlashesTheLogo) {
  engine::LogCapture log(world.log());
  Tap(9);
  runner.RunFor(1.0);
  // Three slots are open from the beginning, so nine taps have unlocked nothing.
  EXPECT_EQ(Available(), 3);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "ATHLETE UNLOCK"));

  Tap(1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ATHLETE UNLOCK"));
  EXPECT_EQ(Available(), 24);
  // Reads the last of the 24 slots through a restarted store, which shows the unlock was saved and
  // not just changed in memory.
  EXPECT_EQ(UserData::GetUserData(*store->Restarted(), world.log()).slots()[23].available, true)
      << "saved";
  runner.RunFrame();
  EXPECT_TRUE(canvas->sceneObject().activeSelf());
  EXPECT_TRUE(logo->activeSelf());
  // Covered, then uncovered again by OnUnlock.
  bool covered = false;
  // Full cover is a passing moment, so alpha is sampled after each frame; the limit of 120 frames
  // ends the loop if it never comes.
  for (int i = 0; i < 120 && !covered; ++i) {
    runner.RunFrame();
    covered = tint->alpha == 1.0f;
  }
  EXPECT_TRUE(covered);
  runner.RunFor(1.0);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  EXPECT_EQ(tint->alpha, 0.0f);

  // The eleventh and later taps do nothing.
  Tap(30);
  runner.RunFrame();
  // The capture has been open since before the first tap, so one entry covers all 9 + 1 + 30 = 40
  // taps. The count itself goes on rising.
  EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                          [](const engine::LogEntry& e) { return e.text == "ATHLETE UNLOCK"; }),
            1);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  EXPECT_EQ(hack->tapCount, 40);
}

TEST_F(AthleteHackTest, StartingAgainResetsTheCount) {
  Tap(10);
  hack->tapCount = 7;  // as far as it got
  hack->Start();
  // Had the count stayed at 7, the third of these taps would have reached ten and logged before
  // the capture opens, and the last tap would log nothing.
  Tap(9);
  engine::LogCapture log(world.log());
  Tap(1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ATHLETE UNLOCK"));
}

TEST(AthleteHackAloneTest, WithoutProgressOrScreenItOnlyLogs) {
  engine::FrameRunner runner;
  auto& hack = runner.world().CreateObject("tester").AddComponent<AthleteHack>();
  runner.RunFrame();
  engine::LogCapture log(runner.world().log());
  for (int i = 0; i < 10; ++i) hack.IncrementTapCount();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ATHLETE UNLOCK"));
  // The single entry also rules out a warning or error about the absent managers.
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace lumora

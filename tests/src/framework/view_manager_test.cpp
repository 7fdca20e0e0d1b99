/*
 * Drives the view manager through app states and checks which screens are loaded, when the cover
 * is shown, and how panels and views are switched. Most tests use a fixture that starts the shell
 * in its constructor. The set-up test builds the shell by hand instead, because its blackout and
 * views must be assigned before Start. Screen changes take frames, so loaded screens are read
 * after settling or after a fixed run of frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../app/shell_fixture.h"
#include "engine/core/log.h"
#include "src/framework/main_camera_and_light.h"
#include "src/framework/view.h"
#include "src/framework/view_behavior_base.h"
#include "src/framework/view_manager.h"

namespace lumora {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class ViewManagerTest : public ::testing::Test, public testing::ShellFixture {
 protected:
  ViewManagerTest() { Start(); }
  // Changes the state and lets the shell settle, so that Loaded can be read straight afterwards.
  void Go(const engine::Ref<State>& s) {
    machine->ChangeToState(s.Get());
    Settle();
  }
};

TEST_F(ViewManagerTest, EachAppStateSwapsItsScreens) {
  struct Case {
    const char* name;
    engine::Ref<State> ViewManagerTest::*state;
    std::vector<std::string> loaded;
  };
  const Case cases[] = {
      {"home", &ViewManagerTest::home, {"Landing", "Globe"}},
      {"onboarding", &ViewManagerTest::onboarding, {"Onboarding"}},
      {"carousel", &ViewManagerTest::carousel, {"Globe", "Carousel"}},
      {"gallery", &ViewManagerTest::gallery, {"Gallery"}},
      {"experience", &ViewManagerTest::experience, {}},
      {"ready", &ViewManagerTest::ready, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from home, so its result does not depend on the case before it. For the
    // home case itself the second call asks for the state that is already current.
    Go(home);
    Go(this->*c.state);
    // Compares the order as well: carousel keeps Globe in front and has Carousel after it.
    EXPECT_EQ(Loaded(), c.loaded);
  }
}

TEST_F(ViewManagerTest, InitAndLeaveStatesLoadNothing) {
  Go(home);
  Go(leave);
  // The screens of home stay loaded, unlike in the experience state, which ends with none.
  EXPECT_THAT(Loaded(), ElementsAre("Landing", "Globe"));
}

TEST_F(ViewManagerTest, CarouselFromHomeNeedsNoCoverFromAnywhereElseItFades) {
  const auto coveredOnTheWay = [&](const engine::Ref<State>& from) {
    Go(from);
    // Calls the machine directly instead of Go, because the cover has to be sampled after every
    // single frame.
    machine->ChangeToState(carousel.Get());
    bool covered = false;
    for (int i = 0; i < 90; ++i) {
      runner.RunFrame();
      // Remembers that the cover was seen at least once, since it may be gone again before the
      // loop ends.
      covered = covered || Covered();
    }
    EXPECT_THAT(Loaded(), UnorderedElementsAre("Globe", "Carousel"));
    return covered;
  };
  // Home and carousel both have Globe loaded. Onboarding and gallery do not, and coming from them
  // the cover is expected.
  EXPECT_FALSE(coveredOnTheWay(home));
  EXPECT_TRUE(coveredOnTheWay(onboarding));
  EXPECT_TRUE(coveredOnTheWay(gallery));
}

TEST_F(ViewManagerTest, PanelsCameraAndStampsSwitchOnlyWhenAuthored) {
  view->ShowBlackout();  // nothing authored: no effect, no crash
  view->ShowPermissionsPopOver();
  view->DisableMainCameraAndLight();
  view->HideHashTags();

  auto& blackout = world.CreateObject("blackout");
  auto& popOver = world.CreateObject("popOver");
  // Starts hidden while the blackout starts visible, so the first call on each has to change
  // something.
  popOver.SetActive(false);
  auto& holder = world.CreateObject("camera");
  auto& content = world.CreateObject("content", &holder);
  auto& stamps = world.CreateObject("stamps");
  auto& standard = world.CreateObject("standard", &stamps);
  auto& japan = world.CreateObject("japan", &stamps);
  view->UIBlackout = &blackout;
  view->PermissionsPopOver = &popOver;
  view->mainCameraAndLight = &holder.AddComponent<MainCameraAndLight>();
  // Camera and light are switched through this child, which is the object checked below.
  view->mainCameraAndLight->content = &content;
  view->shareStampCanvas = &stamps.AddComponent<engine::Canvas>();
  view->standardStamp = &standard;
  view->japanStamp = &japan;

  view->HideBlackout();
  view->ShowPermissionsPopOver();
  view->DisableMainCameraAndLight();
  EXPECT_FALSE(blackout.activeSelf());
  EXPECT_TRUE(popOver.activeSelf());
  EXPECT_FALSE(content.activeSelf());
  view->ShowBlackout();
  view->HidePermissionsPopOver();
  view->EnabledMainCameraAndLight();
  EXPECT_TRUE(blackout.activeSelf());
  EXPECT_FALSE(popOver.activeSelf());
  EXPECT_TRUE(content.activeSelf());
  view->HideHashTags();
  EXPECT_FALSE(stamps.activeSelf());
  // activeSelf reports an object's own flag, so both stamps must have been switched off themselves
  // and not just hidden by their inactive parent.
  EXPECT_FALSE(standard.activeSelf());
  EXPECT_FALSE(japan.activeSelf());
}

TEST(ViewManagerSetUp, HidesTheBlackoutAndWakesItsViews) {
  testing::ShellFixture shell;
  struct Behaviour : ViewBehaviorBase {
    int awakes = 0, updates = 0;
    void ManagedAwake() override { ++awakes; }
    void ManagedUpdate() override { ++updates; }
  };
  auto& blackout = shell.world.CreateObject("blackout");
  // Assigned before Start and still active, so the manager has to hide it during its own set-up.
  shell.view->UIBlackout = &blackout;
  auto& viewObject = shell.world.CreateObject("home view");
  auto& behaviour = viewObject.AddComponent<Behaviour>();
  // The canvas and its group sit on a child. The view's canvas reference is not assigned here, yet
  // it is expected to point at this one.
  auto& canvasObject = shell.world.CreateObject("canvas", &viewObject);
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  auto& group = canvasObject.AddComponent<engine::CanvasGroup>();
  auto& homeView = viewObject.AddComponent<View>();
  shell.view->views = {&homeView};
  shell.Start();
  shell.runner.RunFrames(2);

  EXPECT_FALSE(blackout.activeSelf());
  EXPECT_EQ(behaviour.awakes, 1);
  // Only a lower bound, so the test does not fix the frame in which updates begin.
  EXPECT_GE(behaviour.updates, 1);
  EXPECT_EQ(homeView.canvas.Get(), &canvas);
  homeView.HideViewCanvas();
  homeView.DisableViewInput();
  EXPECT_FALSE(canvas.enabled());
  // Drawing and input are separate switches: hiding disables the canvas, and disabling input stops
  // the group from blocking raycasts.
  EXPECT_FALSE(group.blocksRaycasts);
  EXPECT_TRUE(canvasObject.activeSelf()) << "a hidden view keeps its objects";
  homeView.ShowViewCanvas();
  homeView.EnableViewInput();
  EXPECT_TRUE(canvas.enabled());
  EXPECT_TRUE(group.blocksRaycasts);
}

TEST_F(ViewManagerTest, ViewIndexByDataAndTheErrorForAnUnknownOne) {
  auto& a = world.assets().Create<State>("a");
  auto& b = world.assets().Create<State>("b");
  auto& stranger = world.assets().Create<State>("c");
  // The name differs from the "c" used at creation, which shows that the error message prints the
  // asset's current name.
  stranger.SetName("SettingsView");
  for (State* d : {&a, &b}) {
    auto& v = world.CreateObject("v").AddComponent<View>();
    v.data = d;
    view->views.emplace_back(&v);
  }
  view->currentViewIndex = 1;
  EXPECT_EQ(view->CurrentView(), view->views[1].Get());
  EXPECT_EQ(view->GetViewIndex(&b), 1);
  LogCapture log(world.log());
  // An unknown view yields 0, which is also the index of the view for a. The logged error is what
  // tells the two apart.
  EXPECT_EQ(view->GetViewIndex(&stranger), 0);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "SettingsView not in the ViewManager's scene hierarchy"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // Index 5 is past the two views, so the current view reads as null and the onboarding page as
  // -1.
  view->currentViewIndex = 5;
  EXPECT_EQ(view->CurrentView(), nullptr);
  EXPECT_EQ(view->GetCurrentOnboardingPage(), -1);
}

}  // namespace
}  // namespace lumora

/*
 * Drives the download bar and the error panel through one shared selection and two items'
 * LoaderProgress objects. Tests raise load events directly on a progress object, then step the
 * FrameRunner and read the label, the bar width and the panels' active flags. Some checks follow
 * an event with no frame between, because that reaction must be immediate. Others let time pass
 * against the 0.5 s delay and the 0.1 s tween set in the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/core/transform.h"
#include "engine/network/reachability.h"
#include "src/loading/experience_download_error.h"
#include "src/loading/experience_download_progress.h"

namespace lumora {
namespace {

// The carousel's download bar and error panel over two experiences' progress objects.
class DownloadWidgetsTest : public ::testing::Test {
 protected:
  DownloadWidgetsTest() {
    online = std::make_shared<engine::ScriptedReachability>(true);
    engine::ProvideService<engine::Reachability>(world, online);
    auto& db = world.assets();
    selection = &db.Create<ExperienceSelectedData>("selected");
    nigeria = Item("Nigeria");
    japan = Item("Japan");
    delay = &db.Create<FloatData>("delay");
    delay->Value = 0.5f;
    tween = &db.Create<FloatData>("tween");
    tween->Value = 0.1f;

    engine::SceneObject& root = world.CreateObject("Downloads");
    // The root stays inactive until both components have their fields, so activating it at the end
    // of the constructor starts them fully wired.
    root.SetActive(false);
    panel = &world.CreateObject("Panel", &root);
    engine::SceneObject& bkgObject = world.CreateObject("Bkg", panel);
    auto& bkg = bkgObject.AddComponent<engine::RectTransform>();
    auto& bkgImage = bkgObject.AddComponent<engine::Image>();
    engine::SceneObject& barObject = world.CreateObject("Bar", &bkgObject);
    auto& bar = barObject.AddComponent<engine::RectTransform>();
    // Full width is 400, so a bar at 50% must measure 200.
    bar.SetSizeDelta({400, 20});
    auto& label = world.CreateObject("Label", panel).AddComponent<engine::Text>();
    progress = &root.AddComponent<ExperienceDownloadProgress>();
    progress->experienceSelectedData = selection;
    progress->content = panel;
    progress->bar = &bar;
    progress->bkg = &bkg;
    progress->bkgImage = &bkgImage;
    progress->label = &label;
    progress->delayTime = delay;
    progress->tweenTime = tween;
    progress->OnHideStarted.Add([this] { ++hideStarted; });

    errorPanel = &world.CreateObject("Error", &root);
    error = &root.AddComponent<ExperienceDownloadError>();
    error->content = errorPanel;
    error->experienceSelectedData = selection;
    error->delayTime = delay;
    root.SetActive(true);
  }

  ExperienceItemData* Item(const std::string& name) {
    auto& item = world.assets().Create<ExperienceItemData>(name);
    item.address = name + "Data";
    item.loaderProgress = &world.assets().Create<LoaderProgress>(name + "Progress");
    return &item;
  }
  std::string Label() const { return progress->label->text; }
  float BarWidth() const { return progress->bar->sizeDelta().x; }

  engine::FrameRunner runner;
  // Refers into runner, so runner must stay declared above it: members are initialised in
  // declaration order.
  engine::World& world = runner.world();
  std::shared_ptr<engine::ScriptedReachability> online;
  ExperienceSelectedData* selection;
  ExperienceItemData* nigeria;
  ExperienceItemData* japan;
  FloatData* delay;
  FloatData* tween;
  engine::SceneObject* panel;
  engine::SceneObject* errorPanel;
  ExperienceDownloadProgress* progress;
  ExperienceDownloadError* error;
  int hideStarted = 0;
};

TEST_F(DownloadWidgetsTest, TheBarFollowsTheDownloadThenPausesAndShrinksAway) {
  EXPECT_FALSE(panel->activeSelf());
  selection->SetSelected(nigeria);
  progress->Expand();
  EXPECT_TRUE(panel->activeSelf());
  LoaderProgress& load = *nigeria->loaderProgress;
  load.StartLoading();
  load.UpdateProgress(0.5f);
  // Starts below zero so that a first label of "0%" already counts as rising. std::stoi stops at
  // the percent sign, so "50%" reads as 50.
  int last = -1;
  bool monotonic = true;
  // Closing a tenth of the gap per frame, 90 frames leave about 0.5 * 0.9^90 = 0.00004 of the bar,
  // which is 0.015 units of width and well inside the tolerance of 1.
  for (int i = 0; i < 90; ++i) {
    runner.RunFrame();
    const int shown = std::stoi(Label());
    monotonic = monotonic && shown >= last;
    last = shown;
  }
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(Label(), "50%");
  EXPECT_NEAR(BarWidth(), 200, 1);

  load.UpdateProgress(1.0f);
  load.EndLoading();
  int highest = 0;
  // Stops on the frame that raises OnHideStarted, when the bar must still have its full width. The
  // 200 frames only bound the wait if that event never comes.
  for (int i = 0; i < 200 && hideStarted == 0; ++i) {
    runner.RunFrame();
    highest = std::max(highest, std::stoi(Label()));
  }
  EXPECT_EQ(highest, 100);
  EXPECT_EQ(hideStarted, 1);
  EXPECT_NEAR(BarWidth(), 400, 1e-3);
  // Half a second outlasts the 0.1 s tween, so the panel must be off by then and the bar must have
  // let go of the progress object.
  runner.RunFor(0.5);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(load.OnLoadProgress.HasListeners());
}

TEST_F(DownloadWidgetsTest, ADownloadThatCompletesAtOnceCatchesUpBeforeThePause) {
  selection->SetSelected(nigeria);
  LoaderProgress& load = *nigeria->loaderProgress;
  load.StartLoading();
  load.UpdateProgress(1.0f);
  load.EndLoading();
  runner.RunFrame();
  EXPECT_LT(progress->progress, 0.2f);  // a tenth of the gap per frame, not a jump
  // The start, the full report and the end all came before the first frame, so the shown value has
  // to catch up by itself before hiding may start.
  ASSERT_TRUE(runner.RunUntil([&] { return hideStarted > 0; }));
  EXPECT_EQ(Label(), "100%");
  EXPECT_GE(world.time().time, 0.5);  // caught up, then waited the authored pause
}

TEST_F(DownloadWidgetsTest, AFailureHidesTheBarAtOnceAndShowsTheErrorPanelAfterItsDelay) {
  selection->SetSelected(nigeria);
  LoaderProgress& load = *nigeria->loaderProgress;
  load.StartLoading();
  load.UpdateProgress(0.3f);
  runner.RunFrame();
  EXPECT_TRUE(panel->activeSelf());
  // No frame runs before the next two checks: the failure handler itself must hide the bar and
  // reset the target, without the pause that a completed download gets.
  load.LoadingFailed();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(progress->targetProgress, 0.0f);
  // 0.4 s is short of the 0.5 s delay, and the further 0.2 s brings the total to 0.6 s, just past
  // it.
  runner.RunFor(0.4);
  EXPECT_FALSE(errorPanel->activeSelf());
  runner.RunFor(0.2);
  EXPECT_TRUE(errorPanel->activeSelf());
  load.StartLoading();  // try again
  EXPECT_FALSE(errorPanel->activeSelf());
}

TEST_F(DownloadWidgetsTest, OfflineTheBarWaitsForAProgressReportBeforeShowing) {
  online->SetOnline(false);
  selection->SetSelected(nigeria);
  // Online, a start and a report come together in the other tests; here they are checked apart,
  // since offline a start alone must not show an empty bar.
  nigeria->loaderProgress->StartLoading();
  EXPECT_FALSE(panel->activeSelf());
  nigeria->loaderProgress->UpdateProgress(0.1f);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(DownloadWidgetsTest, SelectingAnotherExperienceHidesBothAndStopsFollowingTheOldDownload) {
  selection->SetSelected(nigeria);
  LoaderProgress& old = *nigeria->loaderProgress;
  old.StartLoading();
  old.UpdateProgress(0.4f);
  old.LoadingFailed();
  // Only 0.2 s of the 0.5 s error delay has gone, so the panel is still pending when the selection
  // changes. The 1.0 s run afterwards passes the moment it would have appeared.
  runner.RunFor(0.2);
  selection->SetSelected(japan);
  runner.RunFor(1.0);
  EXPECT_FALSE(errorPanel->activeSelf());  // the pending panel was called off
  EXPECT_FALSE(panel->activeSelf());
  // The old object raises events again after the switch. A subscription left on it would reopen
  // the bar or move the target to 0.9.
  old.StartLoading();
  old.UpdateProgress(0.9f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(progress->targetProgress, 0.0f);
  EXPECT_EQ(progress->loaderProgress().Get(), japan->loaderProgress.Get());
}

}  // namespace
}  // namespace lumora

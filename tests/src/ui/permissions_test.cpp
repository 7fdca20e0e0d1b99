/*
 * Tests how device permissions are requested in sequence and how the pop-over panel uses that. A
 * request puts up the blackout, then per frame at most one dialog opens, and its answer is picked
 * up by the following frame's poll. OnComplete is raised once nothing is pending, and again on
 * each later frame, so listeners have to cope with repeated calls. Tests therefore alternate
 * between Answer and RunFrame, and the order matters: an answer has no visible effect until a
 * frame has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "screens_fixture.h"
#include "src/data/user_data.h"
#include "src/ui/permission_plugins.h"
#include "src/ui/permissions_panel.h"

namespace lumora {
namespace {

using engine::DevicePermission;
using ::testing::ElementsAre;

// Starts the shared screens on the carousel and counts completions. The counter keeps rising on
// idle frames once a sequence has run, so its exact value depends on how many frames a test runs.
class PermissionsTest : public ::testing::Test, public testing::ScreensFixture {
 protected:
  PermissionsTest() {
    Start();
    machine->ChangeToState(carousel.Get());
    permissions->OnComplete.Add([this] { ++completed; });
  }
  // A stored 1 says that the dialog was shown, not that the permission was granted.
  bool Asked(const char* key) const { return prefs->GetInt(key) == 1; }
  // Reads through a restarted copy of the preferences, so it sees what was really saved and not
  // just what is held in memory.
  bool AskedInANewRun(const char* key) const { return prefs->Restarted()->GetInt(key) == 1; }
  int completed = 0;
};

TEST_F(PermissionsTest, AsksCameraThenMicrophoneOneDialogAFrameUnderTheBlackout) {
  permissions->RequestCameraAndMicPermission(false);
  // The blackout is up as soon as the request returns, before any frame has run and before the
  // first dialog.
  EXPECT_TRUE(blackout->activeSelf());
  runner.RunFrame();
  EXPECT_THAT(device->asked, ElementsAre(DevicePermission::Camera));
  // Saved before the answer: leaving the app from the dialog still counts as asked.
  EXPECT_TRUE(AskedInANewRun(UserData::CAMERA_PERMISSION));
  EXPECT_FALSE(Asked(UserData::MICROPHONE_PERMISSION));
  runner.RunFrames(5);
  EXPECT_EQ(device->asked.size(), 1u) << "no second dialog while the first is open";

  device->Answer(false);  // a denial counts as done
  // The answer arrives in the next frame's poll; that frame opens the next dialog.
  runner.RunFrame();
  EXPECT_THAT(device->asked, ElementsAre(DevicePermission::Camera, DevicePermission::Microphone));
  EXPECT_TRUE(AskedInANewRun(UserData::MICROPHONE_PERMISSION));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(blackout->activeSelf());

  device->Answer(true);
  runner.RunFrame();  // answered in the poll, complete in the same frame's update
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(blackout->activeSelf());
  runner.RunFrame();
  EXPECT_EQ(completed, 2) << "raised again on every frame with nothing pending";
  EXPECT_FALSE(Asked(UserData::STORAGE_PERMISSION)) << "storage is not part of this request";
  // The camera was denied and the microphone granted, so only the latter may be tracked.
  EXPECT_THAT(events, ::testing::Contains("Microphone Permission Granted"));
  EXPECT_THAT(events, ::testing::Not(::testing::Contains("Camera Permission Granted")));
}

// From onboarding, a permission is missing if it was never asked for; from the carousel, it is
// missing if it is not granted. The same history, both denied before, therefore opens no dialog in
// onboarding and two from the carousel.
TEST_F(PermissionsTest, WhatCountsAsMissingDependsOnWhereTheRequestComesFrom) {
  struct Case {
    const char* name;
    bool cameraGranted, cameraAsked, micGranted, micAsked;
    bool fromCarousel;
    std::vector<DevicePermission> dialogs;
  };
  const Case cases[] = {
      {"first run, onboarding",
       false,
       false,
       false,
       false,
       false,
       {DevicePermission::Camera, DevicePermission::Microphone}},
      {"onboarding: camera asked before, microphone not",
       false,
       true,
       false,
       false,
       false,
       {DevicePermission::Microphone}},
      {"onboarding: both denied before", false, true, false, true, false, {}},
      {"carousel: both denied before",
       false,
       true,
       false,
       true,
       true,
       {DevicePermission::Camera, DevicePermission::Microphone}},
      {"carousel: camera granted, microphone not",
       true,
       true,
       false,
       true,
       true,
       {DevicePermission::Microphone}},
      {"carousel: both granted", true, true, true, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->SetInt(UserData::CAMERA_PERMISSION, c.cameraAsked);
    prefs->SetInt(UserData::MICROPHONE_PERMISSION, c.micAsked);
    // Index 0 is the camera and index 1 the microphone.
    device->granted[0] = c.cameraGranted;
    device->granted[1] = c.micGranted;
    // All cases share one fixture, so the list of dialogs has to be emptied, and the preferences
    // and grants overwritten, before each request.
    device->asked.clear();
    permissions->RequestCameraAndMicPermission(c.fromCarousel);
    // Denies on each frame, which covers two dialogs in a row; frames without an open dialog are
    // harmless here.
    for (int i = 0; i < 6; ++i) {
      runner.RunFrame();
      device->Answer(false);
    }
    runner.RunFrames(2);
    EXPECT_EQ(device->asked, c.dialogs);
    EXPECT_FALSE(blackout->activeSelf());
  }
}

TEST_F(PermissionsTest, OnceASequenceRanLateListenersHearOnCompleteButTheBlackoutIsLeftAlone) {
  permissions->RequestCameraAndMicPermission(false);
  // Two dialogs need two answered frames; the rest leave room for the sequence to complete.
  for (int i = 0; i < 4; ++i) {
    runner.RunFrame();
    device->Answer(true);
  }
  runner.RunFrames(3);
  EXPECT_GE(completed, 1);
  // Someone else's blackout (a later request's, or any screen's) is not taken down each frame.
  view->ShowBlackout();
  runner.RunFrames(3);
  EXPECT_TRUE(blackout->activeSelf());

  int late = 0;
  permissions->OnComplete.Add([&] { ++late; });
  runner.RunFrame();
  EXPECT_EQ(late, 1) << "a listener that subscribes later is called on the next frame";
}

TEST_F(PermissionsTest, StorageIsAskedOnItsOwnAndOnlyOnce) {
  permissions->RequestStoragePermission();
  runner.RunFrame();
  EXPECT_THAT(device->asked, ElementsAre(DevicePermission::Storage));
  EXPECT_TRUE(Asked(UserData::STORAGE_PERMISSION));
  device->Answer(true);
  runner.RunFrame();
  EXPECT_EQ(completed, 1);
  EXPECT_THAT(events, ::testing::Contains("Storage Permission Granted"));
  // The second request opens no dialog, so the list still holds the single entry from the first
  // one.
  permissions->RequestStoragePermission();
  runner.RunFrames(2);
  EXPECT_EQ(device->asked.size(), 1u);
}

TEST_F(PermissionsTest, WithoutADeviceServiceEverythingReadsGrantedAndAnswersAtOnce) {
  // Replaces the fixture's scripted device with no service at all.
  engine::ProvideService<engine::DevicePermissions>(world, nullptr);
  // Starts as false, so the true below proves that the callback ran within the call itself, with
  // no frame in between.
  bool answer = false;
  AllowCameraPlugin::StaticEvents(world).OnCameraPermissionFinished.Add(
      [&](bool granted) { answer = granted; });
  EXPECT_TRUE(permissions->HasFilterPermissions());
  AllowCameraPlugin::Instance(world).AskCameraPermissions();
  EXPECT_TRUE(answer);
  // The Java side's callback message: only "true" grants.
  AllowCameraPlugin::Instance(world).OnAskCameraPermissionsFinished("yes");
  EXPECT_FALSE(answer);
  AllowCameraPlugin::Instance(world).OnAskCameraPermissionsFinished("true");
  EXPECT_TRUE(answer);
  // Repeated calls must give the same object, and it must live in the persistent scene, so that a
  // scene change does not take the plugin and its subscriptions with it.
  EXPECT_EQ(&AllowCameraPlugin::Instance(world), &AllowCameraPlugin::Instance(world));
  EXPECT_EQ(&AllowCameraPlugin::Instance(world).sceneObject().scene(), &world.persistentScene());
}

// Builds the pop-over inactive, hands it to the view and lets the view show it, so the panel
// becomes active only after both platform panels are assigned.
class PermissionsPanelTest : public PermissionsTest {
 protected:
  PermissionsPanelTest() {
    popOver = &world.CreateObject("popover");
    popOver->SetActive(false);
    panel = &popOver->AddComponent<PermissionsPanel>();
    panel->androidPanel = &world.CreateObject("android", popOver);
    panel->iosPanel = &world.CreateObject("ios", popOver);
    view->PermissionsPopOver = popOver;
    view->ShowPermissionsPopOver();
  }
  engine::SceneObject* popOver = nullptr;
  PermissionsPanel* panel = nullptr;
};

TEST_F(PermissionsPanelTest, ShowsTheAndroidPanelAndClosesOnlyWhenBothAreGranted) {
  EXPECT_TRUE(panel->androidPanel->activeSelf());
  EXPECT_FALSE(panel->iosPanel->activeSelf());
  // Both count as asked before, so a request that went by the onboarding rule would open no
  // dialog; the panel has to go by what is granted.
  prefs->SetInt(UserData::CAMERA_PERMISSION, 1);
  prefs->SetInt(UserData::MICROPHONE_PERMISSION, 1);

  panel->RequestPermissions();
  panel->RequestPermissions();  // a second press leaves one subscription
  runner.RunFrame();
  EXPECT_THAT(device->asked, ElementsAre(DevicePermission::Camera)) << "asked again, camera first";
  device->Answer(true);
  // The first frame takes in the camera's answer and opens the microphone dialog, which the next
  // Answer then denies.
  runner.RunFrames(2);
  device->Answer(false);
  runner.RunFrames(2);
  EXPECT_TRUE(popOver->activeSelf()) << "the microphone is still missing";

  // No dialog reports this grant, so the panel learns of it only through the new request.
  // OnComplete comes on the next frame because a sequence has already run.
  device->granted[1] = true;  // granted in the system's settings meanwhile
  panel->RequestPermissions();
  runner.RunFrame();
  EXPECT_FALSE(popOver->activeSelf()) << "nothing to ask: closes on the next frame";
}

// The counterpart to the test above: with nothing to ask and no earlier sequence, OnComplete is
// not raised, and the panel closes only in response to it.
TEST_F(PermissionsPanelTest, BothGrantedBeforeAnySequenceRanKeepsThePopOver) {
  device->granted[0] = device->granted[1] = true;
  panel->RequestPermissions();
  runner.RunFrames(3);
  EXPECT_TRUE(device->asked.empty());
  EXPECT_TRUE(popOver->activeSelf());
}

TEST_F(PermissionsPanelTest, TheSettingsButtonOpensTheAppPageAndGoesToTheLandingPage) {
  // Besides opening the system page, this closes the pop-over and moves the state machine to home.
  panel->OpenSettings();
  EXPECT_EQ(device->settingsOpened, 1);
  EXPECT_FALSE(popOver->activeSelf());
  EXPECT_EQ(state->currentState(), home.Get());

  engine::ProvideService<engine::DevicePermissions>(world, nullptr);
  // The capture has to exist before the call, because the message is logged during it. Without a
  // device service the button only leaves this note.
  engine::LogCapture log(world.log());
  panel->OpenSettings();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Can't open settings for this platform."));
}

}  // namespace
}  // namespace lumora

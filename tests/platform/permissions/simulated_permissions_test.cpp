/*
 * Drives a simulated permission device through the cycle of request, answer and poll. A request
 * stores a callback, an answer comes from a dialog or from a preset policy, and the callback runs
 * in a later Poll, not inside Request or AnswerDialog. The tests therefore check their captured
 * variables on both sides of each Poll. The last test stands apart and checks the conversions
 * between permissions, Android names and keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/permissions/simulated_permissions.h"

namespace lumora::platform {
namespace {

using engine::DevicePermission;
using ::testing::ElementsAre;

TEST(SimulatedPermissionsTest, ADialogWaitsForThePersonAndTheAnswerArrivesInThePoll) {
  SimulatedPermissions device;
  std::vector<std::string> answers;
  device.Request(DevicePermission::Camera, [&](bool g) { answers.push_back(g ? "cam+" : "cam-"); });
  device.Request(DevicePermission::Microphone,
                 [&](bool g) { answers.push_back(g ? "mic+" : "mic-"); });
  device.Poll();
  EXPECT_TRUE(answers.empty());
  // Both requests are pending, and OpenDialog reports the first one made. AnswerDialog still
  // accepts the microphone below, so answers need not follow the order of the requests.
  EXPECT_EQ(device.OpenDialog(), DevicePermission::Camera) << "the oldest dialog is on screen";
  EXPECT_FALSE(device.AnswerDialog(DevicePermission::Storage, true)) << "no such dialog";
  EXPECT_TRUE(device.AnswerDialog(DevicePermission::Microphone, false));
  EXPECT_TRUE(answers.empty()) << "never inside the answer";
  device.Poll();
  EXPECT_THAT(answers, ElementsAre("mic-"));
  EXPECT_TRUE(device.AnswerDialog(DevicePermission::Camera, true));
  device.Poll();
  EXPECT_THAT(answers, ElementsAre("mic-", "cam+"));
  EXPECT_TRUE(device.IsGranted(DevicePermission::Camera));
  EXPECT_FALSE(device.IsGranted(DevicePermission::Microphone));
  EXPECT_EQ(device.OpenDialog(), std::nullopt);
}

TEST(SimulatedPermissionsTest, AnswersAreRememberedForTheRun) {
  SimulatedPermissions device;
  int calls = 0;
  // Starts true so that the refusal has to overwrite it; the final check would fail if neither
  // callback ran.
  bool last = true;
  device.Request(DevicePermission::Camera, [&](bool g) { ++calls, last = g; });
  device.AnswerDialog(DevicePermission::Camera, false);
  device.Poll();
  device.Request(DevicePermission::Camera, [&](bool g) { ++calls, last = g; });
  EXPECT_EQ(device.OpenDialog(), std::nullopt) << "asked again: the same answer, no dialog";
  // A remembered answer takes the same path as a new one: its callback still waits for a poll.
  device.Poll();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(last);
  EXPECT_THAT(device.dialogsShown(), ElementsAre(DevicePermission::Camera));
}

TEST(SimulatedPermissionsTest, SettingsPresetTheAnswers) {
  struct Case {
    const char* value;
    bool ok;
    bool grantedBefore;
    std::optional<bool> answer;  // none: a dialog opens
  };
  // "grant" and "granted" differ before the request: the first reports no permission until asked,
  // the second holds it from the start. The refused value "maybe" leaves the device asking, so its
  // request gets no answer from the poll.
  const Case cases[] = {{"ask", true, false, std::nullopt},
                        {"grant", true, false, true},
                        {"deny", true, false, false},
                        {"granted", true, true, true},
                        {"maybe", false, false, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SimulatedPermissions device;
    std::string error;
    EXPECT_EQ(device.Configure("microphone", c.value, error), c.ok) << error;
    EXPECT_EQ(device.IsGranted(DevicePermission::Microphone), c.grantedBefore);
    // Stays empty if the callback does not run, which tells an open dialog apart from a refusal.
    std::optional<bool> answer;
    device.Request(DevicePermission::Microphone, [&](bool g) { answer = g; });
    device.Poll();
    EXPECT_EQ(answer, c.answer);
  }
  SimulatedPermissions device;
  std::string error;
  EXPECT_FALSE(device.Configure("location", "grant", error));
  EXPECT_THAT(error, ::testing::HasSubstr("unknown permission 'location'"));
}

TEST(SimulatedPermissionsTest, AnAnswerMayAskForTheNextPermission) {
  SimulatedPermissions device;
  device.SetPolicy(DevicePermission::Camera, SimulatedPermissions::Policy::Grant);
  device.SetPolicy(DevicePermission::Microphone, SimulatedPermissions::Policy::Grant);
  std::vector<DevicePermission> order;
  // This callback runs inside Poll and adds a request while answers are being delivered. Poll has
  // to cope with that and leave the new one for its next call.
  device.Request(DevicePermission::Camera, [&](bool) {
    order.push_back(DevicePermission::Camera);
    device.Request(DevicePermission::Microphone,
                   [&](bool) { order.push_back(DevicePermission::Microphone); });
  });
  device.Poll();
  EXPECT_THAT(order, ElementsAre(DevicePermission::Camera)) << "the new request waits a poll";
  device.Poll();
  EXPECT_THAT(order, ElementsAre(DevicePermission::Camera, DevicePermission::Microphone));
  EXPECT_TRUE(device.OpenAppSettings());
  EXPECT_EQ(device.settingsOpened(), 1);
}

TEST(DevicePermissionNamesTest, AndroidNamesAndKeysRoundTrip) {
  for (auto p :
       {DevicePermission::Camera, DevicePermission::Microphone, DevicePermission::Storage}) {
    EXPECT_EQ(engine::PermissionFromAndroidName(engine::AndroidPermissionName(p)), p);
    EXPECT_EQ(engine::PermissionFromKey(engine::PermissionKey(p)), p);
  }
  EXPECT_EQ(engine::AndroidPermissionName(DevicePermission::Microphone),
            "android.permission.RECORD_AUDIO");
  // The name begins with the whole camera name, so a match by prefix would wrongly accept it.
  EXPECT_EQ(engine::PermissionFromAndroidName("android.permission.CAMERA2"), std::nullopt);
}

}  // namespace
}  // namespace lumora::platform

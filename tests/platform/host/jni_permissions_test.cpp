#include "platform/host/jni_permissions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/host/jni_host.h"
#include "test_java_vm.h"

namespace lumora::platform {
namespace {

using engine::DevicePermission;

// The permissions service over a stand-in activity held by a stand-in player class.
class JniPermissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TestJavaVm());
    host_ = std::make_unique<JniHost>(TestJavaVm());
    env_ = host_->Env();
    player_ = env_->FindClass("com/company/product/ModulePlayer");
    ASSERT_TRUE(player_);
    jclass activityClass = env_->FindClass("android/app/Activity");
    ASSERT_TRUE(activityClass);
    // A global reference, because the activity is kept in a member and used until TearDown, which
    // has to delete it.
    activity_ = env_->NewGlobalRef(
        env_->NewObject(activityClass, env_->GetMethodID(activityClass, "<init>", "()V")));
    SetActivity(activity_);
    permissions_ = std::make_unique<JniPermissions>(*host_, "com/company/product/ModulePlayer",
                                                    "currentActivity");
    ASSERT_TRUE(permissions_->answersError().empty()) << permissions_->answersError();
  }
  // The service goes first, while its host and the activity still exist. The static field outlives
  // the test, so it is cleared before the reference is deleted.
  void TearDown() override {
    permissions_.reset();
    SetActivity(nullptr);
    env_->DeleteGlobalRef(activity_);
  }

  // Writes the field that the service looks up. Passing null stands for an app without a current
  // activity.
  void SetActivity(jobject activity) {
    jfieldID field = env_->GetStaticFieldID(player_, "currentActivity", "Landroid/app/Activity;");
    env_->SetStaticObjectField(player_, field, activity);
  }
  // The person answers on the activity's side (any thread would do).
  void Answer(const char* permission, bool grant) {
    // The method signature takes a string and a boolean and returns nothing. This calls the
    // activity itself, not the service, so the answer has to find its own way to the service.
    jclass cls = env_->GetObjectClass(activity_);
    env_->CallVoidMethod(activity_, env_->GetMethodID(cls, "answer", "(Ljava/lang/String;Z)V"),
                         ToJavaString(env_, permission), grant ? JNI_TRUE : JNI_FALSE);
    ASSERT_FALSE(env_->ExceptionCheck());
  }
  // Fetches the text of the calls recorded by the activity, for comparison with the expected
  // requests and intents.
  std::string TakeCalls() {
    jclass cls = env_->GetObjectClass(activity_);
    auto text = static_cast<jstring>(env_->CallObjectMethod(
        activity_, env_->GetMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
    return FromJavaString(env_, text);
  }

  std::unique_ptr<JniHost> host_;
  JNIEnv* env_ = nullptr;
  jclass player_ = nullptr;
  jobject activity_ = nullptr;
  std::unique_ptr<JniPermissions> permissions_;
};

TEST_F(JniPermissionsTest, AsksTheActivityAndTheForwardedAnswerArrivesInThePoll) {
  EXPECT_FALSE(permissions_->IsGranted(DevicePermission::Camera));
  std::optional<bool> answer;
  permissions_->Request(DevicePermission::Camera, [&](bool granted) { answer = granted; });
  EXPECT_EQ(TakeCalls(),
            "request android.permission.CAMERA " + std::to_string(JniPermissions::kRequestCode));
  // Polling before the person has answered must leave the callback uncalled.
  permissions_->Poll();
  EXPECT_FALSE(answer.has_value());
  Answer("android.permission.CAMERA", true);
  EXPECT_FALSE(answer.has_value()) << "never on the Java thread";
  // The answer given above was held by the service, and this poll hands it to the callback on the
  // polling thread.
  permissions_->Poll();
  EXPECT_EQ(answer, true);
  EXPECT_TRUE(permissions_->IsGranted(DevicePermission::Camera));

  std::optional<bool> mic;
  permissions_->Request(DevicePermission::Microphone, [&](bool granted) { mic = granted; });
  // A refusal is delivered as false, which the optional keeps apart from no answer at all.
  Answer("android.permission.RECORD_AUDIO", false);
  Answer("android.permission.ACCESS_FINE_LOCATION", true);  // not the module's: ignored
  permissions_->Poll();
  EXPECT_EQ(mic, false);
}

TEST_F(JniPermissionsTest, TheSettingsPageIsTheAppsDetailsIntent) {
  EXPECT_TRUE(permissions_->OpenAppSettings()) << permissions_->lastError();
  EXPECT_EQ(TakeCalls(),
            "start android.settings.APPLICATION_DETAILS_SETTINGS package:com.company.product");
}

TEST_F(JniPermissionsTest, WithoutAnActivityRequestsAreDeniedAndNothingOpens) {
  // The service was built while an activity was set, yet it notices the change: it reads the field
  // when asked and does not hold on to the first activity.
  SetActivity(nullptr);
  EXPECT_FALSE(permissions_->IsGranted(DevicePermission::Storage));
  EXPECT_EQ(permissions_->lastError(), "no current activity");
  std::optional<bool> answer;
  permissions_->Request(DevicePermission::Storage, [&](bool granted) { answer = granted; });
  // Even a denial known at once waits for Poll, so a callback does not run inside Request.
  EXPECT_FALSE(answer.has_value());
  permissions_->Poll();
  EXPECT_EQ(answer, false) << "the app does not wait for a dialog that never opened";
  EXPECT_FALSE(permissions_->OpenAppSettings());
}

TEST_F(JniPermissionsTest, AWrongPlayerClassIsReported) {
  // Building the service with an unknown class does not fail by itself. The first question returns
  // false, and the error then names the class.
  JniPermissions wrong(*host_, "com/company/product/NoSuchPlayer", "currentActivity");
  EXPECT_FALSE(wrong.IsGranted(DevicePermission::Camera));
  EXPECT_NE(wrong.lastError().find("NoSuchPlayer"), std::string::npos) << wrong.lastError();
}

}  // namespace
}  // namespace lumora::platform

#include "platform/host/jni_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "test_java_vm.h"

namespace lumora::platform {
namespace {

constexpr const char* kActivity = "com.company.product.OverridePlexaActivity";

// SetUp builds the host, then installs the activity and empties the recording, so a test sees its
// own calls alone.
class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TestJavaVm());
    host_ = std::make_unique<JniHost>(TestJavaVm());
    ASSERT_TRUE(host_->messagesError().empty()) << host_->messagesError();
    CallActivityStatic("install");
    TakeCalls();
  }
  void TearDown() override { CallActivityStatic("uninstall"); }

  // Drives the Java side directly, not through the host under test.
  void CallActivityStatic(const char* method) {
    JNIEnv* env = host_->Env();
    // Raw JNI wants the name with slashes, unlike the host's dotted form. The "()V" below stands
    // for a method without arguments or result.
    jclass cls = env->FindClass("com/company/product/OverridePlexaActivity");
    ASSERT_TRUE(cls);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    // Local references are freed for the program only when a native method returns to Java, which
    // a test does not do, so this one is dropped by hand.
    env->DeleteLocalRef(cls);
  }
  std::string TakeCalls() {
    return TakeRecordedCalls(host_->Env(), "com/company/product/OverridePlexaActivity");
  }
  // Goes through class, static object and method, and returns the first step that fails as the
  // status. A test can therefore tell a missing class from a null field or a throwing method.
  engine::HostStatus CallInstance(const std::string& method, const std::vector<std::string>& args) {
    auto cls = host_->FindClass(kActivity);
    if (!cls.handle) return {cls.error};
    auto instance = cls.handle->GetStaticObject("instance");
    if (!instance.handle) return {instance.error};
    return instance.handle->Call(method, args);
  }

  std::unique_ptr<JniHost> host_;
};

TEST_F(JniHostTest, InstanceAndStaticCallsReachTheActivityInOrder) {
  EXPECT_TRUE(CallInstance("OnPlexaReady", {}).ok());
  // Text beyond ASCII and outside the basic plane crosses intact.
  const std::string payload = R"({"screen_id":"carousel_main","name":"Zoë 日本 🎉"})";
  // The emoji takes four bytes in UTF-8, but JNI's own modified UTF-8 writes it as a surrogate
  // pair. Passing the bytes straight through would therefore not give the same text.
  EXPECT_TRUE(CallInstance("OnTrackingEvent", {"Button Clicked", payload}).ok());
  EXPECT_TRUE(CallInstance("OnTrackingPage", {"carousel_main", "{}"}).ok());
  auto cls = host_->FindClass(kActivity);
  ASSERT_TRUE(cls.handle) << cls.error;
  EXPECT_TRUE(cls.handle->CallStatic("onPlexaMessage", {R"({"action":"x","data":[]})"}).ok());
  EXPECT_EQ(TakeCalls(),
            "OnPlexaReady\n"
            "OnTrackingEvent Button Clicked " +
                payload +
                "\n"
                "OnTrackingPage carousel_main {}\n"
                "onPlexaMessage {\"action\":\"x\",\"data\":[]}");
}

TEST_F(JniHostTest, FailuresAreReportedNotThrown) {
  // The call is stored as a function so that it runs inside the loop, where its status and any
  // pending exception are checked at once.
  struct Case {
    const char* what;
    std::function<engine::HostStatus()> call;
    const char* fragment;
  };
  const Case cases[] = {
      {"the host throws",
       [&] {
         return CallInstance("OnTrackingEvent", {"throw", "this event"});
       },
       "java.lang.IllegalStateException: the host refused this event"},
      {"method missing", [&] { return CallInstance("OnSomethingElse", {}); },
       "java.lang.NoSuchMethodError"},
      {"wrong argument count", [&] { return CallInstance("OnPlexaReady", {"extra"}); },
       "NoSuchMethodError"},
      {"class missing",
       [&] { return engine::HostStatus{host_->FindClass("com.company.product.Missing").error}; },
       "java.lang.NoClassDefFoundError"},
      {"field missing",
       [&] {
         // GetStaticObject returns a handle and an error, not a status, so the error is wrapped to
         // fit the table.
         return engine::HostStatus{
             host_->FindClass(kActivity).handle->GetStaticObject("nope").error};
       },
       "java.lang.NoSuchFieldException: nope"},
      {"static method missing",
       [&] { return host_->FindClass(kActivity).handle->CallStatic("onOther", {"x"}); },
       "NoSuchMethodError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::HostStatus status = c.call();
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error.find(c.fragment), std::string::npos) << status.error;
    // Most JNI functions must not be called while an exception is pending, so one left behind here
    // would break the next call.
    EXPECT_FALSE(host_->Env()->ExceptionCheck()) << "the exception was cleared";
  }
  // The VM is still fine afterwards.
  EXPECT_TRUE(CallInstance("OnPlexaReady", {}).ok());
  // Only the last call is in the recording; the failed ones above have left no trace.
  EXPECT_EQ(TakeCalls(), "OnPlexaReady");
}

TEST_F(JniHostTest, StaticIntFieldsAreReadAndAMissingOneIsAFailure) {
  auto integer = host_->FindClass("java.lang.Integer");
  ASSERT_TRUE(integer.handle) << integer.error;
  int value = 0;
  EXPECT_TRUE(integer.handle->GetStaticInt("MAX_VALUE", value).ok());
  EXPECT_EQ(value, 2147483647);
  // Integer.TYPE exists but holds a Class object. The lookup asks for an int field, so it fails in
  // the same way as for a missing name.
  for (const char* field : {"NO_SUCH_FIELD", "TYPE"}) {  // missing, and not an int
    SCOPED_TRACE(field);
    const auto status = integer.handle->GetStaticInt(field, value);
    EXPECT_NE(status.error.find("NoSuchFieldError"), std::string::npos) << status.error;
    EXPECT_FALSE(host_->Env()->ExceptionCheck());
  }
}

// A field that exists but is null raises no Java exception, so the host has to notice it and word
// the error itself. This is kept apart from the missing field tested above.
TEST_F(JniHostTest, AnEmptyInstanceFieldIsAFailure) {
  CallActivityStatic("uninstall");
  const auto status = CallInstance("OnPlexaReady", {});
  EXPECT_EQ(status.error,
            "static field 'instance' of com.company.product.OverridePlexaActivity is null");
  EXPECT_EQ(TakeCalls(), "");
}

// The activity answers OnPlexaInit by calling the native method, and the message waits in the host
// until it is taken. The second take finds nothing, because the first one emptied the queue.
TEST_F(JniHostTest, MessagesFromJavaArriveThroughTheNativeMethod) {
  EXPECT_TRUE(host_->TakeMessages().empty());
  EXPECT_TRUE(CallInstance("OnPlexaInit", {}).ok());
  const auto messages = host_->TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            (engine::HostMessage{"NativeBridge", "OnNativeMessage",
                                 R"({"action":"start","language":"ja","contentId":""})"}));
  EXPECT_TRUE(host_->TakeMessages().empty());
}

// Sends each text to Java and back. EF BF BD is the UTF-8 form of the replacement character
// U+FFFD.
TEST(JavaStringsTest, InvalidUtf8BecomesReplacementCharacters) {
  ASSERT_TRUE(TestJavaVm());
  JniHost host(TestJavaVm());
  JNIEnv* env = host.Env();
  struct Case {
    std::string in, out;
  };
  // The number of replacements matters. A sequence cut short after two of its three bytes gives
  // one, and so does the three-byte surrogate, while the overlong pair gives two, one for each
  // byte. The zero byte has to survive inside its 10 characters.
  const Case cases[] = {
      {"plain", "plain"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      {"\xF0\x9F\x8E\x89", "\xF0\x9F\x8E\x89"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      {"cut \xE6\x97", "cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    jstring j = ToJavaString(env, c.in);
    EXPECT_EQ(FromJavaString(env, j), c.out);
    env->DeleteLocalRef(j);
  }
}

}  // namespace
}  // namespace lumora::platform

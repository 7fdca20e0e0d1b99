#pragma once

#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host/java_vm.h"
#include "platform/host/jni_host.h"

namespace lumora::platform {

// A process with a Java VM in it ends without running its exit handlers: the VM's threads
// keep running until the process is gone, and the leak checker's exit pass cannot stop them.
class EndWithoutExitHandlers : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    std::fflush(nullptr);
    ::_exit(unit.Passed() ? 0 : 1);
  }
};

// The test binary's one VM (a VM cannot be started twice), with the test Java classes.
inline JavaVM* TestJavaVm() {
  static JavaVM* vm = [] {
    std::string error;
    JavaVM* started = StartJavaVm({LUMORA_TEST_JAVA_CLASSES, {}, {}}, error);
    EXPECT_TRUE(started) << error;
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWithoutExitHandlers);
    return started;
  }();
  return vm;
}

// The calls a test stand-in class recorded since it was last asked (its static takeCalls()).
inline std::string TakeRecordedCalls(JNIEnv* env, const char* className) {
  jclass cls = env->FindClass(className);
  auto text = static_cast<jstring>(env->CallStaticObjectMethod(
      cls, env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
  std::string calls = FromJavaString(env, text);
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(cls);
  return calls;
}

}  // namespace lumora::platform

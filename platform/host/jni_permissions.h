#pragma once

#include <jni.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/device_permissions.h"

namespace lumora::platform {

class JniHost;

// The device's permissions on Android, through JNI in the VM the module runs in: the current
// activity (a static field of the player class) answers "is granted" (checkSelfPermission) and
// asks (requestPermissions); the host activity forwards the system's answers to
// com.lumora.PermissionRequests.onRequestPermissionsResult, whose native `answer` this service
// registers. The settings page is the application-details intent for the app's package.
class JniPermissions final : public engine::DevicePermissions {
 public:
  static constexpr const char* kRequestsClass = "com/lumora/PermissionRequests";
  static constexpr int kRequestCode = 0x4C55;

  // `playerClass` holds the activity in its static field `activityField`
  // ("com/example/Player", "currentActivity"). `host` outlives the service.
  JniPermissions(const JniHost& host, std::string playerClass, std::string activityField);
  ~JniPermissions() override;
  JniPermissions(const JniPermissions&) = delete;
  JniPermissions& operator=(const JniPermissions&) = delete;

  // Why answers cannot arrive (the helper class is not in the VM); empty when they can.
  const std::string& answersError() const { return answersError_; }
  // The last Java failure of a call, for the log; empty after a call that worked.
  const std::string& lastError() const { return lastError_; }

  bool IsGranted(engine::DevicePermission permission) const override;
  void Request(engine::DevicePermission permission, OnAnswer onAnswer) override;
  bool OpenAppSettings() override;
  void Poll() override;

 private:
  static void JNICALL OnAnswerFromJava(JNIEnv* env, jclass, jstring permission, jboolean granted);
  // The activity as a local reference; null (with lastError_) when there is none.
  jobject Activity(JNIEnv* env) const;
  // True (with lastError_) when the last call threw.
  bool Failed(JNIEnv* env, const std::string& what) const;
  // False, with lastError_ naming what the VM lacks.
  bool Missing(JNIEnv* env, const std::string& what) const;

  const JniHost& host_;
  std::string playerClass_;
  std::string activityField_;
  std::string answersError_;
  mutable std::string lastError_;
  std::map<engine::DevicePermission, std::vector<OnAnswer>> waiting_;
  // Answers in arrival order, from any Java thread.
  std::mutex inboxLock_;
  std::deque<std::pair<engine::DevicePermission, bool>> inbox_;
  // Requests that failed to reach the system, answered as denied in the next poll.
  std::vector<engine::DevicePermission> refused_;
};

}  // namespace lumora::platform

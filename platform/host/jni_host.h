#pragma once

#include <jni.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/host.h"

namespace lumora::platform {

// The host reached through JNI in the Java VM the module runs in. A Java exception thrown by
// a lookup or a call is caught, cleared and reported as the failure's text. Calls run on the
// calling thread, which is attached to the VM if it is not yet.
//
// Messages come the other way through com.lumora.HostMessages.sendMessage(object, method,
// text), a native method this host registers; Java may call it from any thread, and
// TakeMessages() hands the messages over in order.
class JniHost final : public engine::Host {
 public:
  static constexpr const char* kMessagesClass = "com/lumora/HostMessages";

  // `vm` outlives the host. When the messages class is not in the VM, messages cannot arrive;
  // messagesError() says so.
  explicit JniHost(JavaVM* vm);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  engine::HostLookup<engine::HostClass> FindClass(std::string_view name) override;
  std::vector<engine::HostMessage> TakeMessages() override;

  const std::string& messagesError() const { return messagesError_; }

  // The current thread's JNI environment, attaching the thread if needed; null if the VM
  // refuses.
  JNIEnv* Env() const;

 private:
  static void JNICALL OnSendMessage(JNIEnv* env, jclass, jstring object, jstring method,
                                    jstring text);
  void Enqueue(engine::HostMessage message);

  JavaVM* vm_;
  std::string messagesError_;
  std::mutex inboxLock_;
  std::deque<engine::HostMessage> inbox_;
};

// Converting between the module's UTF-8 and Java strings (UTF-16; invalid UTF-8 becomes
// U+FFFD). Null for a local reference the VM could not make.
jstring ToJavaString(JNIEnv* env, std::string_view utf8);
std::string FromJavaString(JNIEnv* env, jstring text);
// The pending Java exception as text ("java.lang.IllegalStateException: why"), cleared;
// `fallback` when there is none.
std::string TakeJavaException(JNIEnv* env, const std::string& fallback);

}  // namespace lumora::platform

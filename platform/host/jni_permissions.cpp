/*
 * Asks Android for permissions through JNI and delivers the answers from Poll(). Request() parks a
 * callback in waiting_ and calls the activity; Java later reports through OnAnswerFromJava, on
 * whatever thread it uses, which only puts the answer in inbox_. Poll() drains the inbox, adds the
 * denials noted in refused_ and runs the callbacks on its own caller's thread. Only the inbox is
 * locked: waiting_, refused_ and lastError_ are not, so the public calls must not overlap.
 */
#include "platform/host/jni_permissions.h"

#include "platform/host/jni_host.h"

namespace lumora::platform {

namespace {

// The service whose inbox `answer` fills; natives are registered per class, so one at a time.
std::mutex answerReceiverLock;
// Null while no service is registered. The lock is held for as long as the pointer is used, so a
// service cannot be destroyed while an answer is being stored in it.
JniPermissions* answerReceiver = nullptr;

constexpr int kPermissionGranted = 0;  // PackageManager.PERMISSION_GRANTED

// Drops the local references made inside it.
class Locals {
 public:
  // A native thread that stays attached does not return to Java, so its local references would
  // pile up without this frame. References made inside, such as the one Activity() returns, are
  // invalid once the scope ends.
  explicit Locals(JNIEnv* env) : env_(env) { env_->PushLocalFrame(16); }
  ~Locals() { env_->PopLocalFrame(nullptr); }
  Locals(const Locals&) = delete;
  Locals& operator=(const Locals&) = delete;

 private:
  JNIEnv* env_;
};

}  // namespace

JniPermissions::JniPermissions(const JniHost& host, std::string playerClass,
                               std::string activityField)
    : host_(host), playerClass_(std::move(playerClass)), activityField_(std::move(activityField)) {
  // Each early return leaves answersError_ set and the receiver unchanged. The object can still
  // check permissions and open the settings page.
  JNIEnv* env = host_.Env();
  if (!env) {
    answersError_ = "the Java VM refused this thread";
    return;
  }
  Locals locals(env);
  jclass requests = env->FindClass(kRequestsClass);
  if (!requests) {
    answersError_ = TakeJavaException(env, std::string("no class ") + kRequestsClass);
    return;
  }
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("answer"), const_cast<char*>("(Ljava/lang/String;Z)V"),
       reinterpret_cast<void*>(&JniPermissions::OnAnswerFromJava)}};
  if (env->RegisterNatives(requests, kNatives, 1) != JNI_OK) {
    answersError_ = TakeJavaException(env, "cannot register PermissionRequests.answer");
    return;
  }
  std::lock_guard lock(answerReceiverLock);
  // The service constructed last receives the answers.
  answerReceiver = this;
}

JniPermissions::~JniPermissions() {
  std::lock_guard lock(answerReceiverLock);
  // A newer service may have taken over the slot, and clearing it then would cut that one off.
  if (answerReceiver == this) answerReceiver = nullptr;
}

// Lock order is answerReceiverLock, then inboxLock_. Poll() takes only the second and releases it
// before the callbacks run, so a callback can call back into the service.
void JNICALL JniPermissions::OnAnswerFromJava(JNIEnv* env, jclass, jstring permission,
                                              jboolean granted) {
  const auto which = engine::PermissionFromAndroidName(FromJavaString(env, permission));
  if (!which) return;  // a permission the module never asks for
  std::lock_guard lock(answerReceiverLock);
  if (!answerReceiver) return;
  std::lock_guard inbox(answerReceiver->inboxLock_);
  answerReceiver->inbox_.emplace_back(*which, granted == JNI_TRUE);
}

bool JniPermissions::Missing(JNIEnv* env, const std::string& what) const {
  lastError_ = TakeJavaException(env, "no " + what);
  return false;
}

bool JniPermissions::Failed(JNIEnv* env, const std::string& what) const {
  // JNI allows hardly any calls while an exception is pending, so each Java call is followed by
  // this check before its result is used.
  if (!env->ExceptionCheck()) return false;
  lastError_ = TakeJavaException(env, what + " failed");
  return true;
}

// The field is read anew on each call, so an activity that Java has since replaced is picked up.
jobject JniPermissions::Activity(JNIEnv* env) const {
  jclass player = env->FindClass(playerClass_.c_str());
  if (!player) {
    lastError_ = TakeJavaException(env, "no class " + playerClass_);
    return nullptr;
  }
  jfieldID field = env->GetStaticFieldID(player, activityField_.c_str(), "Landroid/app/Activity;");
  if (!field) {
    // The failed lookup left a NoSuchFieldError pending, which has to go before the next lookup.
    env->ExceptionClear();
    // A player class that declares the field by a broader type.
    field = env->GetStaticFieldID(player, activityField_.c_str(), "Ljava/lang/Object;");
  }
  if (!field) {
    lastError_ =
        TakeJavaException(env, "no static field " + activityField_ + " on " + playerClass_);
    return nullptr;
  }
  jobject activity = env->GetStaticObjectField(player, field);
  if (!activity) lastError_ = "no current activity";
  return activity;
}

// False means either denied or could not ask. After a failed Java lookup or call, lastError_ tells
// why; a real answer clears it.
bool JniPermissions::IsGranted(engine::DevicePermission permission) const {
  JNIEnv* env = host_.Env();
  if (!env) return false;
  Locals locals(env);
  jobject activity = Activity(env);
  if (!activity) return false;
  jmethodID check = env->GetMethodID(env->GetObjectClass(activity), "checkSelfPermission",
                                     "(Ljava/lang/String;)I");
  if (!check) return Missing(env, "checkSelfPermission");
  jstring name = ToJavaString(env, engine::AndroidPermissionName(permission));
  const jint result = env->CallIntMethod(activity, check, name);
  if (Failed(env, "checkSelfPermission")) return false;
  lastError_.clear();
  return result == kPermissionGranted;
}

void JniPermissions::Request(engine::DevicePermission permission, OnAnswer onAnswer) {
  // Queued before asking, so the callback is in place even if the request fails and Poll() has to
  // deny it. Nothing is called back from here.
  waiting_[permission].push_back(std::move(onAnswer));
  JNIEnv* env = host_.Env();
  bool asked = false;
  if (env) {
    Locals locals(env);
    if (jobject activity = Activity(env)) {
      jmethodID request = env->GetMethodID(env->GetObjectClass(activity), "requestPermissions",
                                           "([Ljava/lang/String;I)V");
      jclass stringClass = env->FindClass("java/lang/String");
      if (request && stringClass) {
        jobjectArray names = env->NewObjectArray(1, stringClass, nullptr);
        env->SetObjectArrayElement(names, 0,
                                   ToJavaString(env, engine::AndroidPermissionName(permission)));
        env->CallVoidMethod(activity, request, names, static_cast<jint>(kRequestCode));
        // True only says the call did not throw; the user's answer comes later through
        // OnAnswerFromJava. With no environment, activity or method, asked stays false.
        asked = !Failed(env, "requestPermissions");
      } else {
        Missing(env, "requestPermissions");
      }
    }
  }
  // A request the system never saw is answered as a denial, so the app does not wait forever.
  if (!asked) refused_.push_back(permission);
}

// Builds an Intent step by step and starts it from the activity. True means startActivity did not
// throw; it says nothing about what the user changes there, so IsGranted() has to be asked again.
bool JniPermissions::OpenAppSettings() {
  JNIEnv* env = host_.Env();
  if (!env) return false;
  Locals locals(env);
  jobject activity = Activity(env);
  if (!activity) return false;
  jclass activityClass = env->GetObjectClass(activity);
  jmethodID getPackageName =
      env->GetMethodID(activityClass, "getPackageName", "()Ljava/lang/String;");
  if (!getPackageName) return Missing(env, "getPackageName");
  jobject packageName = env->CallObjectMethod(activity, getPackageName);
  if (Failed(env, "getPackageName")) return false;

  jclass intentClass = env->FindClass("android/content/Intent");
  jclass uriClass = env->FindClass("android/net/Uri");
  if (!intentClass || !uriClass) return Missing(env, "android.content.Intent");
  jmethodID construct = env->GetMethodID(intentClass, "<init>", "()V");
  jmethodID setAction =
      env->GetMethodID(intentClass, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;");
  jmethodID setData =
      env->GetMethodID(intentClass, "setData", "(Landroid/net/Uri;)Landroid/content/Intent;");
  jmethodID fromParts = env->GetStaticMethodID(
      uriClass, "fromParts",
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Landroid/net/Uri;");
  jmethodID startActivity =
      env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V");
  if (!construct || !setAction || !setData || !fromParts || !startActivity) {
    return Missing(env, "the settings intent");
  }
  jobject intent = env->NewObject(intentClass, construct);
  if (Failed(env, "new Intent")) return false;
  env->CallObjectMethod(intent, setAction,
                        ToJavaString(env, "android.settings.APPLICATION_DETAILS_SETTINGS"));
  if (Failed(env, "setAction")) return false;
  // Gives the URI package:com.example.app for an app of that name; the null is the fragment.
  jobject uri = env->CallStaticObjectMethod(uriClass, fromParts, ToJavaString(env, "package"),
                                            packageName, nullptr);
  if (Failed(env, "Uri.fromParts")) return false;
  env->CallObjectMethod(intent, setData, uri);
  if (Failed(env, "setData")) return false;
  env->CallVoidMethod(activity, startActivity, intent);
  if (Failed(env, "startActivity")) return false;
  lastError_.clear();
  return true;
}

void JniPermissions::Poll() {
  std::deque<std::pair<engine::DevicePermission, bool>> answers;
  {
    std::lock_guard lock(inboxLock_);
    // Swapping keeps the lock short and leaves an empty inbox for answers that arrive meanwhile.
    answers.swap(inbox_);
  }
  for (engine::DevicePermission refused : refused_) answers.emplace_back(refused, false);
  // Cleared before the callbacks run: a callback whose new request fails adds to refused_ again,
  // and that entry has to survive until the next poll.
  refused_.clear();
  // Callbacks may ask again: each answer takes the callbacks waiting before it ran.
  for (const auto& [permission, granted] : answers) {
    auto it = waiting_.find(permission);
    // One answer serves all callbacks waiting for its permission. If two requests for the same
    // permission bring two answers, the first runs both callbacks and the second finds the list
    // empty and is skipped.
    if (it == waiting_.end() || it->second.empty()) continue;
    std::vector<OnAnswer> callbacks;
    callbacks.swap(it->second);
    for (auto& callback : callbacks) {
      if (callback) callback(granted);
    }
  }
}

}  // namespace lumora::platform

/*
 * Lets the module call Java through JNI and collects the messages Java sends back. A call gets the
 * JNIEnv of the current thread, looks up the method by name and string count, converts the
 * arguments and turns a Java exception into error text. The class and object handles own global
 * references and use the host to get an environment, so the host must outlive them. In the other
 * direction, Java's sendMessage runs on the thread that calls it and reaches the inbox through
 * `receiver`; TakeMessages empties the inbox.
 */
#include "platform/host/jni_host.h"

#include <string>

namespace lumora::platform {

namespace {

// The host whose inbox sendMessage fills; natives are registered per class, so one at a time.
std::mutex receiverLock;
// Guarded by receiverLock. The newest host that registers takes over from an earlier one.
JniHost* receiver = nullptr;

// Holds the local references a call makes and drops them all at the end.
class LocalFrame {
 public:
  // A native thread attached to the VM has no Java frame to return to, so without this its local
  // references would pile up until it detached.
  explicit LocalFrame(JNIEnv* env) : env_(env) { env_->PushLocalFrame(32); }
  // Passing null carries no reference out of the frame; whatever must live on needs a global
  // reference first.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// The pending Java exception as text ("java.lang.IllegalStateException: why"), cleared;
// `fallback` if the VM reports none.
std::string TakeException(JNIEnv* env, const std::string& fallback) {
  if (!env->ExceptionCheck()) return fallback;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before the lookups below, because most JNI functions must not be called while an
  // exception is pending.
  env->ExceptionClear();
  std::string text = fallback;
  jclass throwable = env->FindClass("java/lang/Throwable");
  jmethodID toString =
      throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    // If toString itself throws, the fallback text stays and the new exception is cleared below,
    // so none is pending on return.
    if (!env->ExceptionCheck() && description) text = FromJavaString(env, description);
  }
  env->ExceptionClear();
  return text;
}

// Host methods take only strings and return nothing: a count of 2 gives
// "(Ljava/lang/String;Ljava/lang/String;)V".
std::string StringSignature(std::size_t count) {
  std::string sig = "(";
  for (std::size_t i = 0; i < count; ++i) sig += "Ljava/lang/String;";
  return sig + ")V";
}

// The strings are local references, so the caller must have a LocalFrame open. Stops at the first
// one that cannot be made, leaving its exception for TakeException.
bool MakeArgs(JNIEnv* env, const std::vector<std::string>& args, std::vector<jvalue>& out) {
  out.resize(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    out[i].l = ToJavaString(env, args[i]);
    if (!out[i].l) return false;
  }
  return true;
}

constexpr const char* kNoThread = "the Java VM refused this thread";

// Takes over the global reference and deletes it at the end; copying is off because two owners
// would delete it twice.
class JniObject final : public engine::HostObject {
 public:
  JniObject(const JniHost& host, jobject global, std::string description)
      : host_(host), object_(global), description_(std::move(description)) {}
  ~JniObject() override {
    if (JNIEnv* env = host_.Env()) env->DeleteGlobalRef(object_);
  }
  JniObject(const JniObject&) = delete;
  JniObject& operator=(const JniObject&) = delete;

  engine::HostStatus Call(std::string_view method, const std::vector<std::string>& args) override {
    JNIEnv* env = host_.Env();
    if (!env) return {kNoThread};
    engine::HostStatus status;
    LocalFrame frame(env);
    const std::string name(method);
    jclass cls = env->GetObjectClass(object_);
    // The signature depends on the argument count, so an overload with another count or with other
    // types is not found.
    jmethodID id = env->GetMethodID(cls, name.c_str(), StringSignature(args.size()).c_str());
    if (!id) {
      status.error = TakeException(env, "no method " + name) + " (on " + description_ + ")";
      return status;
    }
    std::vector<jvalue> values;
    if (!MakeArgs(env, args, values)) {
      status.error = TakeException(env, "cannot pass the arguments of " + name);
      return status;
    }
    env->CallVoidMethodA(object_, id, values.data());
    if (env->ExceptionCheck()) status.error = TakeException(env, name + " failed");
    return status;
  }

 private:
  const JniHost& host_;
  jobject object_;
  std::string description_;
};

class JniClass final : public engine::HostClass {
 public:
  JniClass(const JniHost& host, jclass global, std::string name)
      : host_(host), class_(global), name_(std::move(name)) {}
  ~JniClass() override {
    if (JNIEnv* env = host_.Env()) env->DeleteGlobalRef(class_);
  }
  JniClass(const JniClass&) = delete;
  JniClass& operator=(const JniClass&) = delete;

  engine::HostStatus GetStaticInt(std::string_view field, int& value) override {
    JNIEnv* env = host_.Env();
    if (!env) return {kNoThread};
    const std::string fieldName(field);
    const std::string where = "static int field '" + fieldName + "' of " + name_;
    // "I" matches a plain int only; a long or an Integer field of that name counts as missing.
    // `value` is written only on success.
    jfieldID id = env->GetStaticFieldID(class_, fieldName.c_str(), "I");
    if (env->ExceptionCheck() || !id) return {TakeException(env, "no " + where)};
    value = env->GetStaticIntField(class_, id);
    return {};
  }

  // Through reflection (Class.getField, Field.get), so the field may be of any object type.
  engine::HostLookup<engine::HostObject> GetStaticObject(std::string_view field) override {
    engine::HostLookup<engine::HostObject> result;
    JNIEnv* env = host_.Env();
    if (!env) {
      result.error = kNoThread;
      return result;
    }
    LocalFrame frame(env);
    const std::string fieldName(field);
    const std::string where = "static field '" + fieldName + "' of " + name_;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    // GetStaticFieldID would need the field's exact type up front; getField needs only the name,
    // and finds public fields.
    jmethodID getField =
        env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    jmethodID get = env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    jstring javaName = ToJavaString(env, fieldName);
    jobject reflected = javaName ? env->CallObjectMethod(class_, getField, javaName) : nullptr;
    if (env->ExceptionCheck() || !reflected) {
      result.error = TakeException(env, "no " + where) + " (reading " + where + ")";
      return result;
    }
    // No object is passed, as a static field belongs to none.
    jobject value = env->CallObjectMethod(reflected, get, nullptr);
    if (env->ExceptionCheck()) {
      result.error = TakeException(env, "cannot read " + where) + " (reading " + where + ")";
      return result;
    }
    // A field that exists but holds null gets its own message, apart from one that is missing.
    if (!value) {
      result.error = where + " is null";
      return result;
    }
    // `value` goes away with the frame, so the handle gets a global reference.
    result.handle = std::make_unique<JniObject>(host_, env->NewGlobalRef(value), where);
    return result;
  }

  engine::HostStatus CallStatic(std::string_view method,
                                const std::vector<std::string>& args) override {
    JNIEnv* env = host_.Env();
    if (!env) return {kNoThread};
    engine::HostStatus status;
    LocalFrame frame(env);
    const std::string name(method);
    jmethodID id =
        env->GetStaticMethodID(class_, name.c_str(), StringSignature(args.size()).c_str());
    if (!id) {
      status.error = TakeException(env, "no static method " + name) + " (on " + name_ + ")";
      return status;
    }
    std::vector<jvalue> values;
    if (!MakeArgs(env, args, values)) {
      status.error = TakeException(env, "cannot pass the arguments of " + name);
      return status;
    }
    env->CallStaticVoidMethodA(class_, id, values.data());
    if (env->ExceptionCheck()) status.error = TakeException(env, name + " failed");
    return status;
  }

 private:
  const JniHost& host_;
  jclass class_;
  std::string name_;
};

// Writes one code point as one to four bytes: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `i`, advancing past it; U+FFFD for a malformed one.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t extra;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
  } else {
    // A stray continuation byte, or a lead that could only start an overlong or too large value,
    // is skipped alone.
    ++i;
    return U'\uFFFD';
  }
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
  char32_t c = lead & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      // Stops in front of the byte that does not fit, so it is decoded afresh: E2 82 41 gives
      // U+FFFD and then 'A'.
      i += k;
      return U'\uFFFD';
    }
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += extra + 1;
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, values past Unicode's end and surrogates. E0 80 80 decodes to 0, below
  // the 0x800 that three bytes require.
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return U'\uFFFD';
  return c;
}

}  // namespace

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which writes NUL and
// characters above U+FFFF differently.
jstring ToJavaString(JNIEnv* env, std::string_view utf8) {
  std::u16string units;
  // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    if (c >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

std::string FromJavaString(JNIEnv* env, jstring text) {
  // A null string from Java reads the same as an empty one.
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Joins a pair and steps over its second half; a surrogate without its partner becomes
      // U+FFFD below.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = U'\uFFFD';
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Failing here only stops incoming messages: the reason is kept in messagesError_, and FindClass
// can still be used.
JniHost::JniHost(JavaVM* vm) : vm_(vm) {
  JNIEnv* env = Env();
  if (!env) {
    messagesError_ = kNoThread;
    return;
  }
  LocalFrame frame(env);
  jclass messages = env->FindClass(kMessagesClass);
  if (!messages) {
    messagesError_ = TakeException(env, std::string("no class ") + kMessagesClass);
    return;
  }
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("sendMessage"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&JniHost::OnSendMessage)},
  };
  // The name and signature must match a native method declared in the Java class, and the
  // signature must also fit OnSendMessage's parameters.
  if (env->RegisterNatives(messages, kNatives, 1) != JNI_OK) {
    messagesError_ = TakeException(env, "cannot register sendMessage");
    return;
  }
  std::lock_guard guard(receiverLock);
  receiver = this;
}

JniHost::~JniHost() {
  // Waits for a sendMessage that is just being delivered, so none can reach the inbox of a
  // destroyed host. A newer host's registration is left alone.
  std::lock_guard guard(receiverLock);
  if (receiver == this) receiver = nullptr;
}

JNIEnv* JniHost::Env() const {
  void* env = nullptr;
  const jint rc = vm_->GetEnv(&env, JNI_VERSION_1_6);
  if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
  if (rc != JNI_EDETACHED) return nullptr;
  // The thread stays attached afterwards, so its later calls return at the GetEnv check above.
  if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

engine::HostLookup<engine::HostClass> JniHost::FindClass(std::string_view name) {
  engine::HostLookup<engine::HostClass> result;
  JNIEnv* env = Env();
  if (!env) {
    result.error = kNoThread;
    return result;
  }
  std::string internal(name);
  for (char& c : internal) {
    // JNI wants slashes: "com.lumora.MediaSharing" becomes "com/lumora/MediaSharing".
    if (c == '.') c = '/';
  }
  LocalFrame frame(env);
  jclass cls = env->FindClass(internal.c_str());
  if (!cls) {
    result.error = TakeException(env, "no class " + std::string(name)) + " (looking up " +
                   std::string(name) + ")";
    return result;
  }
  result.handle = std::make_unique<JniClass>(*this, static_cast<jclass>(env->NewGlobalRef(cls)),
                                             std::string(name));
  return result;
}

void JniHost::Enqueue(engine::HostMessage message) {
  std::lock_guard guard(inboxLock_);
  inbox_.push_back(std::move(message));
}

std::vector<engine::HostMessage> JniHost::TakeMessages() {
  // Messages come out in arrival order; one that arrives during the move waits for the next call.
  std::lock_guard guard(inboxLock_);
  std::vector<engine::HostMessage> out(std::make_move_iterator(inbox_.begin()),
                                       std::make_move_iterator(inbox_.end()));
  inbox_.clear();
  return out;
}

void JNICALL JniHost::OnSendMessage(JNIEnv* env, jclass, jstring object, jstring method,
                                    jstring text) {
  // The text is converted before taking the lock, which keeps the lock short.
  engine::HostMessage message{FromJavaString(env, object), FromJavaString(env, method),
                              FromJavaString(env, text)};
  std::lock_guard guard(receiverLock);
  // With no host registered the message is dropped. Enqueue takes inboxLock_ while receiverLock is
  // held, so code holding inboxLock_ must not ask for receiverLock.
  if (receiver) receiver->Enqueue(std::move(message));
}

std::string TakeJavaException(JNIEnv* env, const std::string& fallback) {
  return TakeException(env, fallback);
}

}  // namespace lumora::platform

/*
 * Loads a Java VM library at run time and returns the VM running in this process, creating one
 * only if there is none. The VM's two entry points are looked up by name, so the program does not
 * need to link against it.
 */
#include "platform/host/java_vm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace lumora::platform {

namespace {

using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
using CreatedVms = jint(JNICALL*)(JavaVM**, jsize, jsize*);

std::string LibraryPath(const JavaVmOptions& options) {
  if (!options.library.empty()) return options.library;
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
    return std::string(home) + "/lib/server/libjvm.so";
  }
  return LUMORA_DEFAULT_JVM_LIBRARY;
}

}  // namespace

JavaVM* StartJavaVm(const JavaVmOptions& options, std::string& error) {
  // Keeps two threads from both finding no VM and both trying to create one.
  static std::mutex lock;
  std::lock_guard guard(lock);

  const std::string library = LibraryPath(options);
  // The handle stays open on success, since the returned VM runs from this library's code.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = "cannot load the Java VM " + library + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto created = reinterpret_cast<CreatedVms>(::dlsym(handle, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<CreateVm>(::dlsym(handle, "JNI_CreateJavaVM"));
  if (!created || !create) {
    error = library + " is not a Java VM library";
    return nullptr;
  }
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;

  std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath,
                                    // Leave SIGQUIT, SIGHUP, SIGINT and SIGTERM to the app.
                                    "-Xrs"};
  texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
  std::vector<JavaVMOption> vmOptions(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Points into the strings of `texts`, so that vector must be complete before this loop and
    // stay alive until the VM is created.
    vmOptions[i].optionString = texts[i].data();
    vmOptions[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) {
    error = "the Java VM did not start (JNI error " + std::to_string(rc) + ")";
    return nullptr;
  }
  return vm;
}

}  // namespace lumora::platform

#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace lumora::platform {

struct JavaVmOptions {
  // Where the VM finds classes (folders and jars, ':'-separated).
  std::string classPath;
  // The VM library to load; empty: $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set,
  // else the one found when this was built.
  std::string library;
  std::vector<std::string> extraOptions;
};

// Starts a Java VM inside this process, so the module can run with a Java host on a desktop
// (on a device the VM already runs and hands itself to the module). A process holds at most
// one VM and it lives until the process ends: a later call returns the running one, whatever
// its options. Null with `error` when no VM can be loaded or started.
JavaVM* StartJavaVm(const JavaVmOptions& options, std::string& error);

}  // namespace lumora::platform

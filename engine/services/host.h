#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::engine {

// The app that embeds the module, reached the way Java code is: a class by name, a static
// field holding an object, instance and static methods taking strings. Every step reports its
// failure (class or field missing, method missing, the host throwing) instead of throwing, so
// the caller can log it and carry on. Handles release what they hold when destroyed.

struct HostStatus {
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

template <class T>
struct HostLookup {
  std::unique_ptr<T> handle;  // null on failure
  std::string error;
};

class HostObject {
 public:
  virtual ~HostObject() = default;
  virtual HostStatus Call(std::string_view method, const std::vector<std::string>& args) = 0;
};

class HostClass {
 public:
  virtual ~HostClass() = default;
  virtual HostLookup<HostObject> GetStaticObject(std::string_view field) = 0;
  virtual HostStatus CallStatic(std::string_view method, const std::vector<std::string>& args) = 0;
  // Reads a static int field (such as the OS's API level) into `value`.
  virtual HostStatus GetStaticInt(std::string_view field, int& value) {
    (void)value;
    return {"no static int field '" + std::string(field) + "'"};
  }
};

// A message from the host to an object of the module: the object's name, the method to call
// on it, and one text argument.
struct HostMessage {
  std::string object;
  std::string method;
  std::string text;
  friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual HostLookup<HostClass> FindClass(std::string_view name) = 0;
  // The messages that arrived since the last call, in order; called from the frame poll.
  virtual std::vector<HostMessage> TakeMessages() = 0;
};

}  // namespace lumora::engine

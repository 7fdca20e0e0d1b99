#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/host.h"

namespace lumora::engine {

// A host for tests: it knows the classes it is told about, records every call made on them in
// order, can be told to throw from a method, and queues messages for the module.
class RecordingHost final : public Host {
 public:
  struct Call {
    std::string className;
    std::string object;  // the static field the object came from; empty for a static call
    std::string method;
    std::vector<std::string> args;
    friend bool operator==(const Call&, const Call&) = default;
  };

  RecordingHost();

  // A class with these static object fields; it answers every method.
  void AddClass(std::string name, std::set<std::string> staticObjects = {"instance"});
  // Calls of `method` fail with `error`, as if the host threw.
  void FailMethod(std::string method, std::string error);
  void Send(HostMessage message);
  // A static int field of a class added before.
  void SetStaticInt(const std::string& className, std::string field, int value);

  const std::vector<Call>& calls() const { return state_->calls; }
  void ClearCalls() { state_->calls.clear(); }

  HostLookup<HostClass> FindClass(std::string_view name) override;
  std::vector<HostMessage> TakeMessages() override;

  struct State {
    std::map<std::string, std::set<std::string>, std::less<>> classes;
    std::map<std::string, std::map<std::string, int, std::less<>>, std::less<>> staticInts;
    std::map<std::string, std::string, std::less<>> failing;
    std::vector<Call> calls;
    std::deque<HostMessage> inbox;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace lumora::engine

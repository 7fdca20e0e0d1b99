/*
 * Plays the embedding app from tables that a test fills in. FindClass hands out class handles,
 * these hand out object handles, and method calls on either end in Record, which appends them to
 * one list. The host and its handles share ownership of a single State, so a handle remains usable
 * after the host is destroyed, and a failure added later also affects handles already given out.
 */
#include "engine/services/recording_host.h"

namespace lumora::engine {

namespace {

using State = RecordingHost::State;

HostStatus Record(State& state, RecordingHost::Call call) {
  // Failures are looked up by method name alone, so one entry hits that method on every class and
  // object. The failed call is not added to the list.
  const auto failing = state.failing.find(call.method);
  if (failing != state.failing.end()) return {failing->second};
  state.calls.push_back(std::move(call));
  return {};
}

class RecordedObject final : public HostObject {
 public:
  RecordedObject(std::shared_ptr<State> state, std::string className, std::string field)
      : state_(std::move(state)), className_(std::move(className)), field_(std::move(field)) {}
  HostStatus Call(std::string_view method, const std::vector<std::string>& args) override {
    return Record(*state_, {className_, field_, std::string(method), args});
  }

 private:
  std::shared_ptr<State> state_;
  std::string className_;
  std::string field_;
};

class RecordedClass final : public HostClass {
 public:
  RecordedClass(std::shared_ptr<State> state, std::string name)
      : state_(std::move(state)), name_(std::move(name)) {}

  HostLookup<HostObject> GetStaticObject(std::string_view field) override {
    // The lookup cannot miss: FindClass creates this handle only for a known name, and classes are
    // never removed.
    const auto& fields = state_->classes.find(name_)->second;
    if (!fields.contains(std::string(field))) {
      return {nullptr, "no static field '" + std::string(field) + "' in " + name_};
    }
    return {std::make_unique<RecordedObject>(state_, name_, std::string(field)), {}};
  }
  HostStatus CallStatic(std::string_view method, const std::vector<std::string>& args) override {
    return Record(*state_, {name_, {}, std::string(method), args});
  }
  HostStatus GetStaticInt(std::string_view field, int& value) override {
    // Searching with find rather than indexing means that an unknown class or field adds no entry,
    // and the caller's value is left as it was.
    const auto cls = state_->staticInts.find(name_);
    if (cls != state_->staticInts.end()) {
      const auto it = cls->second.find(field);
      if (it != cls->second.end()) {
        value = it->second;
        return {};
      }
    }
    return {"no static int field '" + std::string(field) + "' in " + name_};
  }

 private:
  std::shared_ptr<State> state_;
  std::string name_;
};

}  // namespace

RecordingHost::RecordingHost() : state_(std::make_shared<State>()) {}

void RecordingHost::AddClass(std::string name, std::set<std::string> staticObjects) {
  // Adding a name again replaces its set of fields; its static ints live in another map and stay.
  state_->classes[std::move(name)] = std::move(staticObjects);
}

void RecordingHost::SetStaticInt(const std::string& className, std::string field, int value) {
  state_->staticInts[className][std::move(field)] = value;
}

void RecordingHost::FailMethod(std::string method, std::string error) {
  state_->failing[std::move(method)] = std::move(error);
}

void RecordingHost::Send(HostMessage message) { state_->inbox.push_back(std::move(message)); }

HostLookup<HostClass> RecordingHost::FindClass(std::string_view name) {
  if (!state_->classes.contains(name)) {
    return {nullptr, "class not found: " + std::string(name)};
  }
  return {std::make_unique<RecordedClass>(state_, std::string(name)), {}};
}

std::vector<HostMessage> RecordingHost::TakeMessages() {
  std::vector<HostMessage> out(state_->inbox.begin(), state_->inbox.end());
  // Emptied so that each message is handed over once.
  state_->inbox.clear();
  return out;
}

}  // namespace lumora::engine

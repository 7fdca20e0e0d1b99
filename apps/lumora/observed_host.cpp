/*
 * Decorates a host so that method calls made through it are recorded before they are forwarded.
 * FindClass wraps the class it finds, and that wrapper in turn wraps the static objects it hands
 * out. All of them hold the same State by shared_ptr, so a class or object handle can outlive the
 * ObservedHost and still record. In the other direction TakeMessages merges queued messages with
 * those of the wrapped host.
 */
#include "apps/lumora/observed_host.h"

namespace lumora::desktop {

namespace {

class ObservedObject final : public engine::HostObject {
 public:
  ObservedObject(std::unique_ptr<engine::HostObject> inner,
                 std::shared_ptr<ObservedHost::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}
  engine::HostStatus Call(std::string_view method, const std::vector<std::string>& args) override {
    state_->Record(method, args);
    return inner_->Call(method, args);
  }

 private:
  std::unique_ptr<engine::HostObject> inner_;
  std::shared_ptr<ObservedHost::State> state_;
};

class ObservedClass final : public engine::HostClass {
 public:
  ObservedClass(std::unique_ptr<engine::HostClass> inner,
                std::shared_ptr<ObservedHost::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}
  engine::HostLookup<engine::HostObject> GetStaticObject(std::string_view field) override {
    auto lookup = inner_->GetStaticObject(field);
    // Only a found handle is wrapped; an empty lookup goes back exactly as the inner class gave
    // it.
    if (lookup.handle)
      lookup.handle = std::make_unique<ObservedObject>(std::move(lookup.handle), state_);
    return lookup;
  }
  engine::HostStatus CallStatic(std::string_view method,
                                const std::vector<std::string>& args) override {
    state_->Record(method, args);
    return inner_->CallStatic(method, args);
  }
  engine::HostStatus GetStaticInt(std::string_view field, int& value) override {
    return inner_->GetStaticInt(field, value);
  }

 private:
  std::unique_ptr<engine::HostClass> inner_;
  std::shared_ptr<ObservedHost::State> state_;
};

}  // namespace

void ObservedHost::State::Record(std::string_view method, const std::vector<std::string>& args) {
  calls.push_back({std::string(method), args});
  // Both callers record first and forward second, so the listener runs before the inner host sees
  // the call. Its argument refers into calls and holds only until the next call is recorded.
  if (listener) listener(calls.back());
}

ObservedHost::ObservedHost(std::unique_ptr<engine::Host> inner)
    : inner_(std::move(inner)), state_(std::make_shared<State>()) {}

engine::HostLookup<engine::HostClass> ObservedHost::FindClass(std::string_view name) {
  auto lookup = inner_->FindClass(name);
  if (lookup.handle)
    lookup.handle = std::make_unique<ObservedClass>(std::move(lookup.handle), state_);
  return lookup;
}

std::vector<engine::HostMessage> ObservedHost::TakeMessages() {
  std::vector<engine::HostMessage> out(state_->queued.begin(), state_->queued.end());
  state_->queued.clear();
  for (auto& m : inner_->TakeMessages()) out.push_back(std::move(m));
  // The rename covers both sources; with no name set, each message keeps the object it came with.
  if (!state_->bridgeObject.empty()) {
    for (auto& m : out) m.object = state_->bridgeObject;
  }
  return out;
}

}  // namespace lumora::desktop

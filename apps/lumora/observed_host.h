#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/host.h"

namespace lumora::desktop {

// Wraps the desktop's host: every call the module makes is recorded (for scripted sessions
// to expect) before it goes on, and messages can be queued for the module besides the ones
// the wrapped host receives.
class ObservedHost final : public engine::Host {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
  };

  explicit ObservedHost(std::unique_ptr<engine::Host> inner);

  engine::HostLookup<engine::HostClass> FindClass(std::string_view name) override;
  std::vector<engine::HostMessage> TakeMessages() override;

  void Queue(engine::HostMessage message) { state_->queued.push_back(std::move(message)); }
  const std::vector<Call>& calls() const { return state_->calls; }
  // Runs after every call the module makes (the desktop answers readiness with a start).
  void OnCall(std::function<void(const Call&)> listener) { state_->listener = std::move(listener); }
  // Messages go to the object of this name (the bridge's object as the scene names it).
  void SetBridgeObject(std::string name) { state_->bridgeObject = std::move(name); }

  struct State {
    std::vector<Call> calls;
    std::deque<engine::HostMessage> queued;
    std::function<void(const Call&)> listener;
    std::string bridgeObject;
    void Record(std::string_view method, const std::vector<std::string>& args);
  };

 private:
  std::unique_ptr<engine::Host> inner_;
  std::shared_ptr<State> state_;
};

}  // namespace lumora::desktop

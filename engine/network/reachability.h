#pragma once

namespace lumora::engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Whether the device can reach the network at all; the loaders consult it to decide between
// the offline panel and a plain error.
class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool IsOnline() = 0;
  // A desktop has no carrier network: online means a local area network.
  virtual NetworkReachability Status() {
    return IsOnline() ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }
};

// A reachability answer set by a test or a scripted session.
class ScriptedReachability final : public Reachability {
 public:
  explicit ScriptedReachability(bool online = true) : online_(online) {}
  bool IsOnline() override { return online_; }
  void SetOnline(bool online) { online_ = online; }

 private:
  bool online_;
};

}  // namespace lumora::engine

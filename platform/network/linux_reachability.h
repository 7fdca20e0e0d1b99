#pragma once

#include <string>
#include <string_view>

#include "engine/network/reachability.h"

namespace lumora::platform {

// Online when a network interface other than loopback is up and carries a default route.
class LinuxReachability final : public engine::Reachability {
 public:
  // Reads the kernel's route table (a copy of it in tests).
  explicit LinuxReachability(std::string routeTablePath = "/proc/net/route")
      : routeTablePath_(std::move(routeTablePath)) {}
  bool IsOnline() override;

  // True when the /proc/net/route text has a default route on an interface, other than
  // loopback, that `isUp` says is up.
  static bool HasDefaultRoute(std::string_view routeTable, bool (*isUp)(const std::string&));

 private:
  std::string routeTablePath_;
};

}  // namespace lumora::platform

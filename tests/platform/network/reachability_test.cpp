#include <gtest/gtest.h>

#include "platform/network/linux_reachability.h"

namespace lumora::platform {
namespace {

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

bool AllUp(const std::string&) { return true; }
bool NoneUp(const std::string&) { return false; }

TEST(ReachabilityTest, NeedsADefaultRouteOnAnInterfaceThatIsUp) {
  // The first row has zero in both Destination and Mask, which is what makes it a default route;
  // the second covers one subnet.
  const std::string defaultRoute = std::string(kHeader) +
                                   "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                   "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const std::string localOnly =
      std::string(kHeader) + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  // Destination and Mask are zero here too and AllUp accepts lo, so those two checks cannot be
  // what rejects it.
  const std::string loopbackDefault =
      std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  EXPECT_TRUE(LinuxReachability::HasDefaultRoute(defaultRoute, &AllUp));
  EXPECT_FALSE(LinuxReachability::HasDefaultRoute(defaultRoute, &NoneUp));
  EXPECT_FALSE(LinuxReachability::HasDefaultRoute(localOnly, &AllUp));
  EXPECT_FALSE(LinuxReachability::HasDefaultRoute(loopbackDefault, &AllUp));
  EXPECT_FALSE(LinuxReachability::HasDefaultRoute("", &AllUp));
  EXPECT_FALSE(LinuxReachability("/nonexistent/route").IsOnline());
}

TEST(ReachabilityTest, ScriptedAnswer) {
  engine::ScriptedReachability reachability(false);
  EXPECT_FALSE(reachability.IsOnline());
  reachability.SetOnline(true);
  EXPECT_TRUE(reachability.IsOnline());
}

}  // namespace
}  // namespace lumora::platform

/*
 * Decides whether the machine is online from the kernel's routing table, sending nothing.
 * IsOnline() reads the table afresh on each call and hands the text to HasDefaultRoute(), which
 * asks InterfaceIsUp() about each candidate until one is up. The check is a function pointer, so
 * the parsing runs on any text.
 */
#include "platform/network/linux_reachability.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lumora::platform {

namespace {

bool InterfaceIsUp(const std::string& name) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  // The zeroed request and the limit of IFNAMSIZ - 1 keep the name terminated.
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  ::close(fd);
  return ok && (request.ifr_flags & IFF_UP) && (request.ifr_flags & IFF_RUNNING) &&
         !(request.ifr_flags & IFF_LOOPBACK);
}

}  // namespace

bool LinuxReachability::HasDefaultRoute(std::string_view routeTable,
                                        bool (*isUp)(const std::string&)) {
  std::istringstream lines{std::string(routeTable)};
  std::string line;
  std::getline(lines, line);  // column names
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask))
      continue;
    if (destination != "00000000" || mask != "00000000") continue;
    if (iface == "lo") continue;
    if (isUp(iface)) return true;
  }
  return false;
}

bool LinuxReachability::IsOnline() {
  std::ifstream in(routeTablePath_);
  if (!in) return false;
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return HasDefaultRoute(table, &InterfaceIsUp);
}

}  // namespace lumora::platform

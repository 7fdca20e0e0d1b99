#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/services/host.h"

namespace lumora::platform {

// The host of a desktop run: every call the module makes is one JSON line on the output,
//   {"call":"OnTrackingEvent","args":["Button Clicked","{...}"]}
// and every line on the input is a message for the bridge object. Any class and static field
// is there; nothing the module calls can fail except writing the line. Reading never blocks:
// TakeMessages() takes what has arrived.
class ConsoleHost final : public engine::Host {
 public:
  // Lines longer than this are cut (and so arrive as malformed messages).
  static constexpr std::size_t kMaxLine = 1 << 20;

  ConsoleHost(int inputFd, int outputFd, std::string bridgeObject,
              std::string bridgeMethod = "OnNativeMessage");

  engine::HostLookup<engine::HostClass> FindClass(std::string_view name) override;
  std::vector<engine::HostMessage> TakeMessages() override;

  // Writes one call line; used by the handles FindClass gives.
  engine::HostStatus WriteCall(std::string_view method, const std::vector<std::string>& args);
  // The static int fields the desktop stands in for (the OS's API level); others are missing.
  void SetStaticInt(const std::string& className, const std::string& field, int value);
  const int* FindStaticInt(std::string_view className, std::string_view field) const;
  bool inputClosed() const { return inputClosed_; }

 private:
  void Deliver(std::vector<engine::HostMessage>& out, std::string line);

  int inputFd_;
  int outputFd_;
  std::string bridgeObject_;
  std::string bridgeMethod_;
  std::string partial_;
  std::map<std::string, int, std::less<>> staticInts_;  // "class.field"
  bool inputClosed_ = false;
};

}  // namespace lumora::platform

/*
 * Stands in for a native host over two file descriptors: calls go out as JSON lines, and input
 * lines come back as messages for one bridge object. The handles from FindClass keep a reference
 * to the host and write through it, so the host must outlive them. partial_ carries an unfinished
 * input line from one TakeMessages call to the next.
 */
#include "platform/host/console_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace lumora::platform {

namespace {

class ConsoleObject final : public engine::HostObject {
 public:
  explicit ConsoleObject(ConsoleHost& host) : host_(host) {}
  engine::HostStatus Call(std::string_view method, const std::vector<std::string>& args) override {
    // Only the method and arguments reach the output, so a call on an object looks the same as a
    // static call.
    return host_.WriteCall(method, args);
  }

 private:
  ConsoleHost& host_;
};

class ConsoleClass final : public engine::HostClass {
 public:
  ConsoleClass(ConsoleHost& host, std::string name) : host_(host), name_(std::move(name)) {}
  engine::HostLookup<engine::HostObject> GetStaticObject(std::string_view) override {
    return {std::make_unique<ConsoleObject>(host_), {}};
  }
  engine::HostStatus CallStatic(std::string_view method,
                                const std::vector<std::string>& args) override {
    return host_.WriteCall(method, args);
  }
  engine::HostStatus GetStaticInt(std::string_view field, int& value) override {
    const int* found = host_.FindStaticInt(name_, field);
    // On a missing field `value` keeps what it held.
    if (!found) return {"no static int field '" + std::string(field) + "' in " + name_};
    value = *found;
    return {};
  }

 private:
  ConsoleHost& host_;
  std::string name_;
};

}  // namespace

ConsoleHost::ConsoleHost(int inputFd, int outputFd, std::string bridgeObject,
                         std::string bridgeMethod)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      bridgeObject_(std::move(bridgeObject)),
      bridgeMethod_(std::move(bridgeMethod)) {}

engine::HostLookup<engine::HostClass> ConsoleHost::FindClass(std::string_view name) {
  return {std::make_unique<ConsoleClass>(*this, std::string(name)), {}};
}

void ConsoleHost::SetStaticInt(const std::string& className, const std::string& field, int value) {
  staticInts_[className + "." + field] = value;
}

// The pointer leads into the map, whose entries do not move when others are added; a later
// SetStaticInt of the same field changes the value behind it.
const int* ConsoleHost::FindStaticInt(std::string_view className, std::string_view field) const {
  const auto it = staticInts_.find(std::string(className) + "." + std::string(field));
  return it == staticInts_.end() ? nullptr : &it->second;
}

engine::HostStatus ConsoleHost::WriteCall(std::string_view method,
                                          const std::vector<std::string>& args) {
  nlohmann::ordered_json line;
  line["call"] = method;
  line["args"] = args;
  // Without indentation the dump has no line breaks, and those inside strings are escaped, so the
  // newline added next is the only one. Invalid UTF-8 is replaced instead of throwing.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(outputFd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {std::string("cannot write the host call: ") + std::strerror(errno)};
    // A write may take only part of the text, so the loop goes on with the rest.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

void ConsoleHost::Deliver(std::vector<engine::HostMessage>& out, std::string line) {
  // Accepts lines ending in CR LF; a line left empty is dropped.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return;
  out.push_back({bridgeObject_, bridgeMethod_, std::move(line)});
}

std::vector<engine::HostMessage> ConsoleHost::TakeMessages() {
  std::vector<engine::HostMessage> out;
  char buffer[65536];
  // Bounded per call, so a flood of input cannot hold up the frame.
  for (int reads = 0; reads < 16 && !inputClosed_; ++reads) {
    pollfd p{inputFd_, POLLIN, 0};
    // The zero timeout keeps this from waiting. A hang-up counts as readable, so the read below
    // gets to see the end of the input.
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
    const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of input and a read error both close the input for good.
    if (n <= 0) {
      inputClosed_ = true;
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        Deliver(out, std::move(partial_));
        // A moved-from string has no set content, so it is cleared before the next line starts.
        partial_.clear();
      } else if (partial_.size() < kMaxLine) {
        partial_.push_back(c);
      }
    }
  }
  // A last line without a newline is still delivered once the input ends.
  if (inputClosed_ && !partial_.empty()) {
    Deliver(out, std::move(partial_));
    partial_.clear();
  }
  return out;
}

}  // namespace lumora::platform

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumora::platform {

// One GET in flight, polled by its owner every frame.
class Fetch {
 public:
  virtual ~Fetch() = default;
  virtual bool done() const = 0;
  // Finished with a success status and the whole body.
  virtual bool ok() const = 0;
  // Why it failed: the network error or the status.
  virtual std::string error() const = 0;
  virtual std::int64_t bytesReceived() const = 0;
  virtual std::string TakeBody() = 0;
};

// Starts GETs. The catalog fetches through this, so tests can stand in for the network.
class Fetcher {
 public:
  virtual ~Fetcher() = default;
  virtual std::shared_ptr<Fetch> Get(const std::string& url) = 0;
};

}  // namespace lumora::platform

#pragma once

#include <cstdint>
#include <filesystem>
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
  // The body went to FetchOptions::bodyFile, not to TakeBody(). A fetcher may ignore the file
  // and hold the body in memory (small test stand-ins do).
  virtual bool bodyInFile() const { return false; }
};

// What one GET may bring.
struct FetchOptions {
  // The body's largest acceptable size; 0: the fetcher's default.
  std::uint64_t maxBytes = 0;
  // Receive the body into this file instead of memory; empty: in memory.
  std::filesystem::path bodyFile;
};

// Starts GETs. The catalog fetches through this, so tests can stand in for the network.
class Fetcher {
 public:
  virtual ~Fetcher() = default;
  virtual std::shared_ptr<Fetch> Get(const std::string& url, const FetchOptions& options) = 0;
};

}  // namespace lumora::platform

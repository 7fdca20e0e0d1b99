#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/services/web_requests.h"

namespace lumora::platform {

// Web requests on libcurl's multi interface. Poll() moves every transfer on without blocking
// and finishes the ones that ended; nothing happens between polls except inside the kernel.
// Only http, https and file URLs are fetched, redirects only to http and https, and https
// always verifies the peer's certificate and host name.
class CurlWebRequests final : public engine::WebRequests {
 public:
  struct Options {
    // PEM file of the certificate authorities to trust instead of the system's (a dev server's
    // own CA); empty for the system's.
    std::string caFile;
  };

  CurlWebRequests();
  explicit CurlWebRequests(Options options);
  // Requests still running are abandoned: they never complete.
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  std::shared_ptr<engine::WebRequest> Get(std::string url) override;
  void Poll() override;
  std::size_t activeCount() const override { return transfers_.size(); }

  // Waits at most `maxWait` for activity on the running transfers' sockets, for callers with
  // nothing else to do until an answer comes (tools, tests); returns at once if none runs.
  void WaitForActivity(std::chrono::milliseconds maxWait);

 private:
  struct Transfer;

  Options options_;
  void* multi_;                                                     // CURLM
  std::unordered_map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL easy handle
};

}  // namespace lumora::platform

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/web_requests.h"

namespace lumora::platform {

// Web requests on libcurl's multi interface. Poll() moves every transfer on without blocking
// and finishes the ones that ended; nothing happens between polls except inside the kernel.
// Only http, https and file URLs are fetched, redirects only to http and https, and https
// always verifies the peer's certificate and host name. Every request has time limits and a
// body size limit, so a stalled or endless answer fails instead of hanging or filling memory.
class CurlWebRequests final : public engine::WebRequests {
 public:
  // What any one request may take; the deployment settings file can change each.
  struct Limits {
    // Until the connection is up (name lookup and TLS included).
    std::chrono::milliseconds connectTimeout{15000};
    // A transfer fails when fewer than lowSpeedBytesPerSecond * lowSpeedTime bytes (headers
    // included) arrive in any lowSpeedTime: a stalled server, a body cut short on a held
    // connection.
    std::uint64_t lowSpeedBytesPerSecond = 100;
    std::chrono::milliseconds lowSpeedTime{30000};
    // The whole request, however fast it moves.
    std::chrono::milliseconds totalTimeout{900000};
    // Bodies held in memory (the JSON files) are at most this large, unless the request says.
    std::uint64_t maxBodyBytes = 8u << 20;
  };

  struct Options {
    // PEM file of the certificate authorities to trust instead of the system's (a dev server's
    // own CA); empty for the system's.
    std::string caFile;
    Limits limits;
  };

  // What one request wants beyond the service's limits.
  struct RequestOptions {
    // The body's limit instead of Limits::maxBodyBytes (0: that one). The request fails as soon
    // as the body passes it, or at once when the answer announces a larger one.
    std::uint64_t maxBodyBytes = 0;
    // Write the body to this file instead of memory (body() stays empty, downloadProgress()
    // 0 until done; downloadedBytes() counts). The file is created or truncated when the
    // request starts and removed when the request fails.
    std::filesystem::path bodyFile;
  };

  CurlWebRequests();
  explicit CurlWebRequests(Options options);
  // Requests still running are abandoned: they never complete.
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  std::shared_ptr<engine::WebRequest> Get(std::string url) override;
  std::shared_ptr<engine::WebRequest> Get(std::string url, RequestOptions options);
  const Limits& limits() const { return options_.limits; }
  // The desktop's stand-in for a phone losing its connection, whatever the URL's scheme (a
  // file URL stands for a server too): while offline every new request fails in the next
  // poll, and going offline cuts the transfers that run, as a dropped link does.
  void SetOffline(bool offline) { offline_ = offline; }
  bool offline() const { return offline_; }
  void Poll() override;
  std::size_t activeCount() const override { return transfers_.size() + opening_.size(); }

  // Waits at most `maxWait` for activity on the running transfers' sockets, for callers with
  // nothing else to do until an answer comes (tools, tests); returns at once if none runs.
  void WaitForActivity(std::chrono::milliseconds maxWait);

  // One request's curl state; public only for libcurl's callbacks.
  struct Transfer;

 private:
  void Finish(Transfer& transfer, bool networkError, std::string error);

  Options options_;
  bool offline_ = false;
  void* multi_;                                                     // CURLM
  std::unordered_map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL easy handle
  std::vector<std::unique_ptr<Transfer>> opening_;  // failed before they began; end next poll
};

}  // namespace lumora::platform

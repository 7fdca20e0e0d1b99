#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lumora::testing {

// Debian's nginx serving one folder on a free loopback port, as production serves the catalog
// and bundles from a stock static web server. Its configuration, logs and temporary folders
// live in a private folder; the server stops with the object.
class NginxServer {
 public:
  // Null with the reason when nginx is missing or does not come up.
  static std::unique_ptr<NginxServer> Start(const std::filesystem::path& root, std::string& error);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // The request lines ("GET /path HTTP/1.1") served so far, one a line.
  std::string RequestLines() const;

 private:
  NginxServer(std::filesystem::path home, pid_t pid, int port)
      : home_(std::move(home)), pid_(pid), port_(port) {}
  std::filesystem::path home_;
  pid_t pid_;
  int port_;
};

}  // namespace lumora::testing

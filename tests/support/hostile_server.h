#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora::testing {

// An HTTP server on 127.0.0.1 that misbehaves on purpose, on raw sockets so it can do what a
// well-behaved library never would: answer without end, stall before or inside a response,
// announce one length and send another. Each path has its reply; unknown paths get a 404.
// Every connection runs on its own thread and every loop ends by itself: an endless body stops
// when the peer hangs up or after `endlessLimit` bytes, a stall when the peer hangs up or the
// server stops.
class HostileServer {
 public:
  enum class Tail {
    Close,    // send head and body, keep the connection for the next request
    Stall,    // send head and body, then send nothing more while holding the connection
    Endless,  // send head and body, then more body bytes without end
  };
  struct Reply {
    std::string head;  // status line and headers without the blank line; empty: send nothing
    std::string body;
    Tail tail = Tail::Close;
  };

  // A full answer: status 200 with the right Content-Length.
  static Reply Ok(std::string body, std::string type = "application/octet-stream");

  HostileServer();
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  void Set(const std::string& path, Reply reply);
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // Requests answered so far, by path.
  int Requests(const std::string& path) const;
  // Bytes sent on endless tails so far.
  std::uint64_t endlessBytesSent() const { return endlessSent_; }
  std::uint64_t endlessLimit = 4ull << 30;

 private:
  void Accept();
  void Serve(int fd);
  bool WaitReadable(int fd, int timeoutMs) const;

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> endlessSent_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace lumora::testing

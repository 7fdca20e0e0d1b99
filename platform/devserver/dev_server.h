#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumora::platform {

// A fault the dev server injects for requests whose path matches `pattern` ('*' matches any
// run of characters, everything else literally).
struct FaultRule {
  std::string pattern;
  int status = 0;                // answer with this status instead
  std::int64_t truncateAt = -1;  // announce the full length, send this many bytes, hang up
  int delayMs = 0;               // wait before answering
  bool drop = false;             // hang up without an answer
  int times = -1;                // only the first N matching requests (-1: all of them)
};

// Parses "PATTERN:key=value,key=value" (keys: status, truncate, delay, drop, times), as the
// content tool's --fault flag takes it. Returns false with a reason on a malformed rule.
bool ParseFaultRule(const std::string& text, FaultRule& rule, std::string& error);

// Serves a built remote folder over HTTP for development and tests, on its own threads, and
// answers the live user counter: GET /counter gives {"counter":N}, GET /counter/increment
// adds one (and gives the new count). The count is kept in SQLite.
//
// It only ever serves regular files whose resolved path lies inside the resolved root (no
// symlink out, no FIFO or device), streamed from disk. A client cannot hold it: a request head
// must arrive whole within `requestTimeout`, heads and ranges are capped, connections past
// `maxConnections` get a 503, and Stop() ends every connection at once.
class DevServer {
 public:
  struct Options {
    std::filesystem::path root;
    std::string bind = "127.0.0.1";
    int port = 0;                                     // 0: any free port
    std::filesystem::path counterDatabase;            // empty: in memory
    std::chrono::milliseconds requestTimeout{10000};  // for a whole request head
    std::chrono::milliseconds idleTimeout{5000};      // a kept-alive connection between requests
    std::chrono::milliseconds sendTimeout{10000};     // for each piece of a reply
    std::size_t maxConnections = 64;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaders = 64;
    std::size_t maxRanges = 8;
  };

  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Opens the counter database and listens; false with a message when either fails (a port in
  // use is refused, never shared).
  bool Start(std::string& error);
  void Stop();
  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string baseUrl() const;

  void SetFaults(std::vector<FaultRule> faults);
  // Paths requested so far, in order (without the query): the last 10,000.
  std::vector<std::string> requests() const;
  std::size_t RequestCount(const std::string& pattern) const;
  void ClearRequests();

  // Blocks the calling thread serving until Stop (from a signal handler's thread, say).
  void Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Options options_;
  int port_ = 0;
  std::thread thread_;  // the accept loop
};

bool MatchesPattern(const std::string& pattern, const std::string& text);

}  // namespace lumora::platform

/*
 * Serves files under one root folder over HTTP/1.1, along with a counter held in SQLite, and can
 * spoil chosen answers by fault rules. Start opens the socket and runs an accept thread, which
 * gives each connection its own thread; there Serve reads request heads in a loop, and Handle
 * applies a matching fault and answers from the counter or through ServeFile. A false result from
 * Handle or ServeFile ends the connection. Socket waits go through WaitFor, so the byte Stop
 * writes into the wake pipe ends them. One mutex guards the faults, the request log and the thread
 * list.
 */
#include "platform/devserver/dev_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <mutex>
#include <optional>

#include "platform/catalog/catalog_file.h"
#include "platform/devserver/request_head.h"

namespace lumora::platform {

namespace fs = std::filesystem;

// The whole text must match. For "*.png" and "a.b.png" the first '.' fits but 'p' fails against
// 'b', so the star takes in one more character and matching resumes behind it, until the second
// '.' fits.
bool MatchesPattern(const std::string& pattern, const std::string& text) {
  // Iterative glob with '*' only: backtrack to the last star on a mismatch.
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // Only the latest star is retried: whatever an earlier one could take in, this one can as
      // well.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Reads "*.png:status=503,times=2" as the pattern "*.png" with status 503, used twice. On failure
// `rule` may already hold the items before the bad one.
bool ParseFaultRule(const std::string& text, FaultRule& rule, std::string& error) {
  // The last colon splits, so a pattern may itself contain colons.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "a fault is PATTERN:key=value[,key=value]";
    return false;
  }
  rule = FaultRule{};
  rule.pattern = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  std::size_t start = 0;
  // With `<=` an empty last item is still looked at: after "status=503," the start equals the
  // size, and the empty key is refused as unknown.
  while (start <= rest.size()) {
    const std::size_t comma = rest.find(',', start);
    const std::string item =
        rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t eq = item.find('=');
    // Without '=' the whole item is the key, so "drop" can stand alone. A numeric key then gets an
    // empty value, on which std::stoi throws, and the catch below turns that into the error.
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    try {
      if (key == "status") {
        rule.status = std::stoi(value);
      } else if (key == "truncate") {
        rule.truncateAt = std::stoll(value);
      } else if (key == "delay") {
        rule.delayMs = std::stoi(value);
      } else if (key == "times") {
        rule.times = std::stoi(value);
      } else if (key == "drop") {
        rule.drop = true;
      } else {
        error = "unknown fault key '" + key + "'";
        return false;
      }
    } catch (const std::exception&) {
      error = "fault key '" + key + "' needs a number";
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

namespace {

using ServerClock = std::chrono::steady_clock;

constexpr std::size_t kRequestsKept = 10000;

// The counter table: one row, updated in one statement so concurrent increments never lose
// a count. Every failure is reported, so the server answers it as one.
class Counter {
 public:
  ~Counter() { sqlite3_close(db_); }

  // Runs before there are connection threads, so Exec needs no lock here, while Read takes the
  // mutex itself. A row already in the file is kept, so the count carries on after a restart; an
  // empty path gives a counter in memory that starts at 0.
  bool Open(const fs::path& file, std::string& error) {
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string name = file.empty() ? ":memory:" : file.string();
    const int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      // A lock held by another user of the database is waited for up to two seconds before a
      // statement fails.
      sqlite3_busy_timeout(db_, 2000);
      if (Exec("CREATE TABLE IF NOT EXISTS counter (id INTEGER PRIMARY KEY CHECK (id = 1), "
               "value INTEGER NOT NULL);"
               "INSERT OR IGNORE INTO counter (id, value) VALUES (1, 0);") &&
          Read()) {
        return true;
      }
    }
    // A failed open can still leave a handle. It supplies the message here and is closed by the
    // next Open or the destructor.
    error = "cannot use the counter database " + name + ": " +
            (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return false;
  }

  std::optional<std::int64_t> Read() {
    std::lock_guard<std::mutex> guard(mutex_);
    return Value();
  }
  // The lock spans the update and the read back, so two requests cannot report the same count:
  // from 4, one gets 5 and the other 6.
  std::optional<std::int64_t> Increment() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!Exec("UPDATE counter SET value = value + 1 WHERE id = 1;") || sqlite3_changes(db_) != 1)
      return std::nullopt;
    return Value();
  }

 private:
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The caller holds mutex_. It is not recursive, so Read and Increment share this method instead
  // of calling each other.
  std::optional<std::int64_t> Value() {
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::int64_t> value;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM counter WHERE id = 1;", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    // When the prepare failed `stmt` is null, which sqlite3_finalize accepts.
    sqlite3_finalize(stmt);
    return value;
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

// Extensions match in lower case only: "a.png" is an image, "A.PNG" goes out as
// application/octet-stream.
std::string ContentType(const std::string& path) {
  auto ends = [&](const char* ext) {
    const std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".json")) return "application/json";
  if (ends(".png")) return "image/png";
  if (ends(".mp4")) return "video/mp4";
  return "application/octet-stream";
}

// A fault rule may inject a status not listed here, such as 418, which then goes out with the text
// "Status".
const char* StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    case 416:
      return "Range Not Satisfiable";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// A file opened for serving: a regular file whose resolved path is inside the resolved root.
struct OpenFile {
  int fd = -1;
  std::uint64_t size = 0;
  // Owns the descriptor, so pass the struct by reference: a copy would close the same descriptor
  // twice.
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// `root` must already be resolved, because it is compared with a path whose symlinks and ".." are
// gone. The comparison goes by path component, so root /srv/a does not take in /srv/ab/x as a
// string prefix would. If a check fails after the open, `file` still closes the descriptor.
bool OpenInside(const fs::path& root, const std::string& relative, OpenFile& file) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(root / relative, ec);
  if (ec) return false;
  const auto [rootEnd, fileIt] =
      std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  if (rootEnd != root.end()) return false;
  // Non-blocking, so that opening a FIFO never waits for a writer; the type check follows.
  file.fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  file.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

}  // namespace

struct DevServer::Impl {
  Options options;
  fs::path root;  // resolved
  Counter counter;
  int listenFd = -1;
  int wake[2] = {-1, -1};  // written once on Stop: every wait watches it
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> connections{0};

  mutable std::mutex mutex;
  std::vector<FaultRule> faults;
  std::deque<std::string> requests;  // the last kRequestsKept
  struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<Connection> threads;  // guarded by mutex

  ~Impl() { CloseDescriptors(); }

  // After Stop nothing listens on the port any more: a client is refused, not left waiting.
  void CloseDescriptors() {
    for (int* fd : {&listenFd, &wake[0], &wake[1]}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  // Logs the request and picks its fault in one locked step. The first matching rule wins; one
  // with times at 0 is passed over, so a later rule can take its place, and a negative times never
  // runs out. The caller gets a copy, usable without the lock.
  std::optional<FaultRule> FaultFor(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex);
    requests.push_back(path);
    // A long-running server does not grow with every request it ever answered.
    if (requests.size() > kRequestsKept) requests.pop_front();
    for (auto& f : faults) {
      if (!MatchesPattern(f.pattern, path) || f.times == 0) continue;
      if (f.times > 0) --f.times;
      return f;
    }
    return std::nullopt;
  }

  // Waits until `fd` is ready for `events`, the deadline passes or the server stops.
  bool WaitFor(int fd, short events, ServerClock::time_point deadline) const {
    while (!stopping) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ServerClock::now())
              .count();
      if (left <= 0) return false;
      pollfd p[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
      // The cap keeps a far deadline within poll's int; after each second at most, the loop checks
      // the flag and the time again.
      const int n = ::poll(p, 2, static_cast<int>(std::min<long long>(left, 1000)));
      if (n < 0 && errno != EINTR) return false;
      // Checked before `fd`, so a stop wins over a ready socket. The byte is not read out, so the
      // pipe stays readable for every waiting thread.
      if (n > 0 && (p[1].revents & POLLIN)) return false;
      // Errors and hang-ups count as ready too: the caller's next send or recv reports them.
      if (n > 0 && p[0].revents) return true;
    }
    return false;
  }

  bool Send(int fd, const char* data, std::size_t size) const {
    while (size > 0) {
      // The timeout starts anew for each piece, so it limits how long a client may accept nothing,
      // not the whole transfer.
      if (!WaitFor(fd, POLLOUT, ServerClock::now() + options.sendTimeout)) return false;
      // MSG_DONTWAIT keeps a full socket buffer from blocking past the deadline. MSG_NOSIGNAL
      // turns a closed peer into an error instead of a SIGPIPE, which would end the process.
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Send(int fd, const std::string& text) const { return Send(fd, text.data(), text.size()); }

  // Streams [first, last] of the file in pieces; `limit` bytes at most (a truncation fault).
  bool SendFile(int sock, const OpenFile& file, std::uint64_t first, std::uint64_t last,
                std::uint64_t& limit) const {
    char buffer[64 * 1024];
    for (std::uint64_t at = first; at <= last && limit > 0;) {
      // `last` is included, hence the + 1: bytes 0 to 99999 go out as 65536 and then 34464.
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>({sizeof buffer, last - at + 1, limit}));
      const ssize_t n = ::pread(file.fd, buffer, want, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file shrank after its size was taken; the promised Content-Length cannot be
      // met, so the connection has to end.
      if (n <= 0) return false;
      if (!Send(sock, buffer, static_cast<std::size_t>(n))) return false;
      at += static_cast<std::uint64_t>(n);
      limit -= static_cast<std::uint64_t>(n);
    }
    // A used-up limit gives false, so the caller closes the connection after the cut.
    return limit > 0 || first > last;
  }

  // `extra` holds whole header lines, each ending in CRLF, because the blank line that closes the
  // head follows it directly.
  static std::string Head(int status, const std::string& type, std::uint64_t length, bool keepAlive,
                          const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n" + extra + "\r\n";
  }
  // A small answer with a body; false when the connection is to end.
  bool Answer(int fd, const RequestHead& r, int status, const std::string& type,
              const std::string& body, const std::string& extra = "") const {
    const bool keep = r.keepAlive;
    // HEAD gets the same Content-Length as GET, just without the body.
    if (!Send(fd, Head(status, type, body.size(), keep, extra))) return false;
    if (r.method != "HEAD" && !Send(fd, body)) return false;
    return keep;
  }

  void Serve(int fd);
  bool Handle(int fd, const RequestHead& r);
  bool ServeFile(int fd, const RequestHead& r, const std::optional<FaultRule>& fault);
};

// The caller closes `fd`. `in` outlives a single request, so heads sent back to back are answered
// in turn without waiting for new bytes.
void DevServer::Impl::Serve(int fd) {
  std::string in;
  char buffer[8192];
  const RequestHeadLimits limits{options.maxHeaderBytes, options.maxHeaders};
  for (bool first = true; !stopping; first = false) {
    // The whole head must arrive within the request deadline, however it trickles in; a
    // kept-alive connection first gets the idle time for the request to begin.
    if (in.empty() &&
        !WaitFor(fd, POLLIN,
                 ServerClock::now() + (first ? options.requestTimeout : options.idleTimeout)))
      return;
    const auto deadline = ServerClock::now() + options.requestTimeout;
    std::size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      // Past the limit the loop stops without an end mark, and the parser gets everything received
      // so far.
      if (in.size() > options.maxHeaderBytes) break;
      if (!WaitFor(fd, POLLIN, deadline)) return;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return;
      in.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    std::string reason;
    const std::string_view head(in.data(), end == std::string::npos ? in.size() : end);
    auto request = ParseRequestHead(head, limits, status, reason);
    if (!request) {
      Send(fd, Head(status, "text/plain", reason.size(), false) + reason);
      return;
    }
    // Drops the head with its four-byte end mark; what remains is the start of the next request.
    in.erase(0, end + 4);
    if (!Handle(fd, *request)) return;
  }
}

// Answers one request; false when the connection ends.
bool DevServer::Impl::Handle(int fd, const RequestHead& r) {
  // The connection ends after these: what follows the head is not read.
  RequestHead closing = r;
  closing.keepAlive = false;
  if (r.contentLength > 0 || r.chunkedBody) {
    return Answer(fd, closing, 413, "text/plain", "requests have no body here");
  }
  if (r.method != "GET" && r.method != "HEAD") {
    return Answer(fd, closing, 405, "text/plain", "GET or HEAD only", "Allow: GET, HEAD\r\n");
  }
  // Requests refused above never get here, so they are neither logged nor counted against a fault.
  const std::optional<FaultRule> fault = FaultFor(r.path);
  // A delay ends early when the server stops.
  if (fault && fault->delayMs > 0)
    WaitFor(wake[0], POLLIN, ServerClock::now() + std::chrono::milliseconds(fault->delayMs));
  // Nothing has been sent yet, so a dropped request looks like a connection closed without an
  // answer.
  if (stopping || (fault && fault->drop)) return false;
  // Comes before the counter and the files: an injected status leaves the count alone, and a
  // truncate in the same rule has no effect.
  if (fault && fault->status > 0) {
    return Answer(fd, r, fault->status, "text/plain", "injected failure");
  }
  if (r.path == "/counter" || r.path == "/counter/increment") {
    if (r.path == "/counter/increment" && r.method == "HEAD") {
      // Counting is GET's alone: a HEAD would count a visit nobody sees.
      return Answer(fd, r, 405, "text/plain", "GET only", "Allow: GET\r\n");
    }
    const auto value = r.path == "/counter" ? counter.Read() : counter.Increment();
    if (!value) return Answer(fd, r, 500, "application/json", R"({"error":"counter unavailable"})");
    std::string body = "{\"counter\":" + std::to_string(*value) + "}";
    // The head promises the full length and the body stops early: with truncate=5, {"counter":7}
    // is announced as 13 bytes and ends after {"cou. An increment has already been counted by
    // then.
    if (fault && fault->truncateAt >= 0) {
      Send(fd, Head(200, "application/json", body.size(), false));
      Send(fd, body.substr(0, static_cast<std::size_t>(fault->truncateAt)));
      return false;
    }
    return Answer(fd, r, 200, "application/json", body);
  }
  return ServeFile(fd, r, fault);
}

bool DevServer::Impl::ServeFile(int fd, const RequestHead& r,
                                const std::optional<FaultRule>& fault) {
  // The path must hold at least its leading '/': substr(1) throws on an empty string.
  const std::string relative = r.path.substr(1);
  OpenFile file;
  if (!IsSafeRelativePath(relative) || !OpenInside(root, relative, file)) {
    return Answer(fd, r, 404, "text/plain", "not found");
  }
  // The largest value stands for no truncation. A cut body falls short of its Content-Length, so
  // `keep` is off for a limited answer: only the close tells the client that nothing more comes.
  std::uint64_t limit = fault && fault->truncateAt >= 0
                            ? static_cast<std::uint64_t>(fault->truncateAt)
                            : std::numeric_limits<std::uint64_t>::max();
  const bool keep = r.keepAlive && limit == std::numeric_limits<std::uint64_t>::max();
  const std::string type = ContentType(relative);
  std::vector<ByteRange> ranges;
  if (!r.range.empty() && !ParseRanges(r.range, file.size, options.maxRanges, ranges)) {
    return Answer(fd, r, 416, "text/plain", "range not satisfiable",
                  "Content-Range: bytes */" + std::to_string(file.size) + "\r\n");
  }
  // Covers a request without a Range header as well as one for which the parser accepted the
  // header but left no ranges.
  if (ranges.empty()) {
    if (!Send(fd, Head(200, type, file.size, keep, "Accept-Ranges: bytes\r\n"))) return false;
    // An empty file must stop here, since size - 1 would wrap around to a huge last byte.
    if (r.method == "HEAD" || file.size == 0) return keep;
    return SendFile(fd, file, 0, file.size - 1, limit) && keep;
  }
  auto contentRange = [&](const ByteRange& b) {
    return "Content-Range: bytes " + std::to_string(b.first) + "-" + std::to_string(b.last) + "/" +
           std::to_string(file.size) + "\r\n";
  };
  if (ranges.size() == 1) {
    // Both ends are included: 100-199 of a 1000-byte file is 100 bytes, sent with "bytes
    // 100-199/1000".
    const ByteRange& b = ranges[0];
    if (!Send(fd, Head(206, type, b.last - b.first + 1, keep, contentRange(b)))) return false;
    if (r.method == "HEAD") return keep;
    return SendFile(fd, file, b.first, b.last, limit) && keep;
  }
  // A few ranges as multipart/byteranges; the part heads are small and counted up front.
  const std::string boundary = "lumora-byteranges";
  std::vector<std::string> partHeads;
  std::uint64_t length = 0;
  // Content-Length must match every byte sent, so the strings measured here are the very ones sent
  // below. Each part head begins with the CRLF that ends the data before it.
  for (const ByteRange& b : ranges) {
    partHeads.push_back("\r\n--" + boundary + "\r\nContent-Type: " + type + "\r\n" +
                        contentRange(b) + "\r\n");
    length += partHeads.back().size() + (b.last - b.first + 1);
  }
  const std::string tail = "\r\n--" + boundary + "--\r\n";
  length += tail.size();
  if (!Send(fd, Head(206, "multipart/byteranges; boundary=" + boundary, length, keep)))
    return false;
  if (r.method == "HEAD") return keep;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // `limit` carries over from part to part and counts file bytes only: with truncate=150 and two
    // ranges of 100 bytes, the first goes out whole and the second stops after 50.
    if (!Send(fd, partHeads[i]) || !SendFile(fd, file, ranges[i].first, ranges[i].last, limit))
      return false;
  }
  return Send(fd, tail) && keep;
}

DevServer::DevServer(Options options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {}

DevServer::~DevServer() { Stop(); }

// The accept thread starts last, once the options, root, counter, pipe and socket are set, so the
// server's threads can read those without the mutex.
bool DevServer::Start(std::string& error) {
  if (running()) return true;
  Impl& impl = *impl_;
  impl.options = options_;
  impl.stopping = false;
  std::error_code ec;
  impl.root = fs::canonical(options_.root, ec);
  if (ec) return error = "cannot serve " + options_.root.string() + ": " + ec.message(), false;
  if (!impl.counter.Open(options_.counterDatabase, error)) return false;
  if (::pipe2(impl.wake, O_CLOEXEC) != 0) return error = "cannot make a pipe", false;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.port);
  if (::getaddrinfo(options_.bind.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    return error = "cannot listen on " + options_.bind + ": not a numeric address", false;
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  // SO_REUSEADDR only: a restart may take over a port in TIME_WAIT, but a port another server
  // listens on is refused (SO_REUSEPORT would let two servers split the traffic).
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const bool bound =
      fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 128) == 0;
  // Saved at once, because the calls that follow may overwrite errno.
  const int bindErrno = errno;
  ::freeaddrinfo(found);
  if (!bound) {
    if (fd >= 0) ::close(fd);
    error = "cannot listen on " + options_.bind + ":" + port + ": " +
            (bindErrno == EADDRINUSE ? std::string("the port is in use")
                                     : std::string(std::strerror(bindErrno)));
    return false;
  }
  impl.listenFd = fd;
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // Read back from the socket, since with port 0 the system picks a free one.
  port_ = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);

  thread_ = std::thread([&impl] {
    while (!impl.stopping) {
      // False means a stop, a failed poll or an hour without a client; the loop condition picks
      // out the stop.
      if (!impl.WaitFor(impl.listenFd, POLLIN, ServerClock::now() + std::chrono::hours(1)))
        continue;
      const int client = ::accept4(impl.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> guard(impl.mutex);
      // Finished threads are joined at the next accept. `done` is the last thing a thread sets, so
      // the join holds the mutex only briefly.
      impl.threads.remove_if([](Impl::Connection& c) {
        if (!c.done) return false;
        c.thread.join();
        return true;
      });
      // Only this thread raises the count, so no other accept can slip in between the check and
      // the increment. The refusal is a single non-blocking send, so a slow client cannot hold up
      // the loop.
      if (impl.connections >= impl.options.maxConnections) {
        static const char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(client, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(client);
        continue;
      }
      ++impl.connections;
      // A std::list keeps `c` at its address while other connections come and go, which the
      // thread's reference relies on.
      Impl::Connection& c = impl.threads.emplace_back();
      c.thread = std::thread([&impl, &c, client] {
        impl.Serve(client);
        ::close(client);
        --impl.connections;
        // Must stay last: once it is set, the accept loop may join this thread and erase `c`.
        c.done = true;
      });
    }
  });
  return true;
}

// An open wake pipe marks a server with something to stop. CloseDescriptors sets it back to -1, so
// a second call, such as the destructor's, returns at once.
void DevServer::Stop() {
  if (impl_->wake[1] < 0) return;  // never started
  // Set before the byte is written, so a thread woken by the pipe finds its loop condition already
  // false.
  impl_->stopping = true;
  (void)!::write(impl_->wake[1], "x", 1);
  // Joined before the connections, so that no new one joins the list. There is no thread if Start
  // failed after making the pipe.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> guard(impl_->mutex);
  for (auto& c : impl_->threads) c.thread.join();
  impl_->threads.clear();
  // Comes after the joins, because the threads poll these descriptors until they end.
  impl_->CloseDescriptors();
}

void DevServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

// Uses the port read back in Start, so it is meaningful only once the server has started.
std::string DevServer::baseUrl() const {
  return "http://" + options_.bind + ":" + std::to_string(port_) + "/";
}

// Replaces the whole list, remaining counts included; a request that already took its fault keeps
// its own copy.
void DevServer::SetFaults(std::vector<FaultRule> faults) {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  impl_->faults = std::move(faults);
}

// A copy, oldest first, so the caller can walk it while new requests arrive.
std::vector<std::string> DevServer::requests() const {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  return {impl_->requests.begin(), impl_->requests.end()};
}

// Counts only the paths still in the log, so the result never exceeds kRequestsKept.
std::size_t DevServer::RequestCount(const std::string& pattern) const {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  return static_cast<std::size_t>(
      std::count_if(impl_->requests.begin(), impl_->requests.end(),
                    [&](const std::string& r) { return MatchesPattern(pattern, r); }));
}

// Leaves the faults and their remaining counts as they are.
void DevServer::ClearRequests() {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace lumora::platform

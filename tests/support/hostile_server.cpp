/*
 * Plays back prepared HTTP replies over raw loopback sockets. One thread accepts connections and
 * gives each its own thread, which reads request heads, counts them by path, copies the matching
 * reply under mutex_ and sends it, then follows the reply's tail. The blocking waits also watch
 * the wake_ pipe, which is how the destructor gets the threads to end.
 */
#include "support/hostile_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lumora::testing {

namespace {

// Sends everything unless the peer goes away or the server stops; false then.
bool SendAll(int fd, const char* data, std::size_t size, const std::atomic<bool>& stopping) {
  // The poll gives up after 100 ms so that `stopping` is seen even when the peer has stopped
  // reading. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
  // end the test process.
  while (size > 0 && !stopping) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return size == 0;
}

}  // namespace

HostileServer::Reply HostileServer::Ok(std::string body, std::string type) {
  Reply r;
  r.head = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size());
  r.body = std::move(body);
  return r;
}

HostileServer::HostileServer() {
  (void)::pipe(wake_);
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_, 64);
  // The address was bound with port 0, so the kernel chose a free port; it is read back here for
  // Url.
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

HostileServer::~HostileServer() {
  // The flag is set before the byte is written, so a woken thread sees it. Nobody reads the byte,
  // which leaves the pipe readable for all waiting threads. The acceptor is joined first because
  // it is the one that adds to connections_.
  stopping_ = true;
  (void)::write(wake_[1], "x", 1);
  acceptor_.join();
  for (auto& t : connections_) t.join();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void HostileServer::Set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string HostileServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HostileServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

bool HostileServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  // A hang-up counts as readable, so the caller's recv runs and finds the end of the stream.
  return ::poll(p, 2, timeoutMs) > 0 && !stopping_ && (p[0].revents & (POLLIN | POLLHUP));
}

void HostileServer::Accept() {
  while (!stopping_) {
    if (!WaitReadable(listen_, -1)) continue;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void HostileServer::Serve(int fd) {
  std::string in;
  char buffer[4096];
  while (!stopping_) {
    // One request head; a request body is not expected.
    std::size_t end;
    // A head may arrive in several pieces, and bytes after it stay in `in` for the next request.
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      if (!WaitReadable(fd, -1)) return;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      in.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string line = in.substr(0, in.find("\r\n"));
    in.erase(0, end + 4);
    const std::size_t s1 = line.find(' ');
    const std::size_t s2 = line.find(' ', s1 + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the two characters "/a".
    std::string path = s1 == std::string::npos ? "" : line.substr(s1 + 1, s2 - s1 - 1);
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      ++counts_[path];
      const auto it = replies_.find(path);
      if (it != replies_.end()) {
        // Copied so that the lock is not held during a slow or stalled send.
        reply = it->second;
      } else {
        reply.head = "HTTP/1.1 404 Not Found\r\nContent-Length: 9";
        reply.body = "not found";
      }
    }
    if (!reply.head.empty()) {
      const std::string head = reply.head + "\r\n\r\n";
      if (!SendAll(fd, head.data(), head.size(), stopping_)) return;
    }
    if (!SendAll(fd, reply.body.data(), reply.body.size(), stopping_)) return;
    if (reply.tail == Tail::Stall) {
      // Hold the connection, sending nothing, until the peer gives up.
      while (WaitReadable(fd, -1)) {
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
      }
      return;
    }
    if (reply.tail == Tail::Endless) {
      const std::string chunk(64 * 1024, 'x');
      // The total is shared by all connections and checked before a chunk, so it can pass the
      // limit by part of a chunk.
      while (endlessSent_ < endlessLimit && SendAll(fd, chunk.data(), chunk.size(), stopping_)) {
        endlessSent_ += chunk.size();
      }
      return;
    }
  }
}

}  // namespace lumora::testing

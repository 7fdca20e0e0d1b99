/*
 * Runs a real nginx as a child process for the tests. Start writes a configuration into a private
 * folder, spawns the server on a port that was just free, and polls until it accepts a connection,
 * trying again with another port if it does not come up. The object then holds the folder, the
 * process id and the port: the destructor stops the process, and RequestLines reads back the
 * access log that the configuration placed in the folder.
 */
#include "nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "run_lumora.h"

extern char** environ;

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

// An absolute path, because posix_spawn does not search PATH.
constexpr const char* kNginx = "/usr/sbin/nginx";

// A port the kernel just handed out and released: free unless another process races for it,
// which Start survives by trying again.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The address still has port 0, which asks the kernel to choose; getsockname then tells which
  // one it chose. On failure the result stays 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// Without a daemon or a master process, the spawned process is itself the one that serves, so the
// pid from posix_spawn is the right one to signal and wait for.
std::string Config(const fs::path& home, const fs::path& root, int port) {
  const std::string h = home.string();
  std::ostringstream c;
  c << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
    << "error_log " << h << "/error.log warn;\npid " << h << "/nginx.pid;\n"
    << "events { worker_connections 64; }\nhttp {\n"
    << "  access_log " << h << "/access.log;\n";
  // The built-in defaults for these usually lie in system folders that an ordinary user cannot
  // write, so each is moved into `home`.
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    c << "  " << temp << "_temp_path " << h << "/" << temp << ";\n";
  }
  c << "  default_type application/octet-stream;\n"
    << "  types { application/json json; }\n"
    << "  server { listen 127.0.0.1:" << port << "; root " << fs::absolute(root).string()
    << "; }\n}\n";
  return c.str();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::unique_ptr<NginxServer> NginxServer::Start(const fs::path& root, std::string& error) {
  if (access(kNginx, X_OK) != 0) {
    error = std::string(kNginx) + " is not installed";
    return nullptr;
  }
  // WriteTempFile's folder is removed when the test program ends, and this folder lies inside it.
  const fs::path home = WriteTempFile("unused", "") + ".nginx";
  fs::create_directories(home);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    std::ofstream(home / "nginx.conf") << Config(home, root, port);
    const std::string conf = (home / "nginx.conf").string();
    const std::string prefix = home.string() + "/";
    const std::string errorLog = (home / "error.log").string();
    // `-e` sends errors to the private log even before the configuration has been read.
    std::vector<std::string> argv = {kNginx, "-p", prefix, "-c", conf, "-e", errorLog};
    std::vector<char*> cargs;
    // These pointers lead into the strings of `argv`, which must therefore stay unchanged until
    // the spawn.
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, kNginx, nullptr, nullptr, cargs.data(), environ) != 0) {
      error = "cannot start nginx";
      return nullptr;
    }
    // nginx binds before it serves; poll until it accepts or exits (a lost port race).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      // From here the object owns the process. The constructor is private, so make_unique cannot
      // be used.
      if (Accepts(port)) return std::unique_ptr<NginxServer>(new NginxServer(home, pid, port));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    error = "nginx did not come up: " + ReadAll(home / "error.log");
  }
  return nullptr;
}

NginxServer::~NginxServer() {
  // QUIT lets the worker finish what it is sending; TERM would cut it short.
  kill(pid_, SIGQUIT);
  waitpid(pid_, nullptr, 0);
}

// Takes the first quoted field of each log line: `... "GET /a.json HTTP/1.1" 200 12 "-" "x"` gives
// `GET /a.json HTTP/1.1`. For a line without quotes `open + 1` wraps round to 0, the second search
// fails as well, and the line is skipped.
std::string NginxServer::RequestLines() const {
  std::istringstream log(ReadAll(home_ / "access.log"));
  std::string line, lines;
  while (std::getline(log, line)) {
    const auto open = line.find('"');
    const auto close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) continue;
    lines += line.substr(open + 1, close - open - 1) + "\n";
  }
  return lines;
}

}  // namespace lumora::testing

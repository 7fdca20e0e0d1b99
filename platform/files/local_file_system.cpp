#include "platform/files/local_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lumora::platform {

namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

LocalFileSystem::LocalFileSystem(fs::path persistentData, fs::path packaged)
    : persistent_(std::move(persistentData)), packaged_(std::move(packaged)) {}

fs::path LocalFileSystem::DefaultPersistentDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return fs::path(xdg) / "lumora";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "lumora";
  }
  return fs::current_path() / "lumora-data";
}

bool LocalFileSystem::Exists(const fs::path& path) const {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool LocalFileSystem::CreateDirectories(const fs::path& path, std::string& error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (fs::is_directory(path)) return true;
  error = "cannot create the folder " + path.string() + (ec ? ": " + ec.message() : "");
  return false;
}

bool LocalFileSystem::WriteAtomically(const fs::path& path, std::string_view bytes,
                                      std::string& error) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!CreateDirectories(folder, error)) return false;
  // One fixed name per target: a crash leaves at most one stale partial file, which the next
  // write of that target replaces.
  const fs::path partial = folder / ("." + path.filename().string() + ".partial");
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot create", partial, errno);
    return false;
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error = Reason("cannot write", partial, errno);
    ::close(fd);
    ::unlink(partial.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    error = Reason("cannot replace", path, errno);
    ::unlink(partial.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::string> LocalFileSystem::ReadAll(const fs::path& path,
                                                    std::string& error) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot open", path, errno);
    return std::nullopt;
  }
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace lumora::platform

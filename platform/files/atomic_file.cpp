#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lumora::platform {

namespace fs = std::filesystem;

namespace {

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

std::string ErrnoReason(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error,
                         Durability durability) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder)) {
    error = "cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  // Flushed files get one fixed partial name per target: a crash leaves at most one stale
  // partial file, which the next write of that target replaces. Unflushed ones (the bundle
  // cache, written from worker threads, where two downloads of one bundle may overlap) get a
  // name of their own per write.
  static std::atomic<unsigned> writes{0};
  const std::string suffix = durability == Durability::Flush
                                 ? std::string(".partial")
                                 : ".partial-" + std::to_string(writes++);
  const fs::path partial = folder / ("." + path.filename().string() + suffix);
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoReason("cannot create", partial, errno);
    return false;
  }
  if (!WriteAll(fd, bytes) || (durability == Durability::Flush && ::fsync(fd) != 0)) {
    error = ErrnoReason("cannot write", partial, errno);
    ::close(fd);
    ::unlink(partial.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    error = ErrnoReason("cannot replace", path, errno);
    ::unlink(partial.c_str());
    return false;
  }
  if (durability == Durability::NoFlush) return true;
  // The rename itself must reach the disk too.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace lumora::platform

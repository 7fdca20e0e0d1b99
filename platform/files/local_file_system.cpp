/*
 * Carries out the engine's file operations on the local disk, reporting failure through the return
 * value and, where there is one, a reason string. Paths are used as given, not resolved against
 * the two stored folders. Writes go through WriteFileAtomically.
 */
#include "platform/files/local_file_system.h"

#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lumora::platform {

namespace fs = std::filesystem;

LocalFileSystem::LocalFileSystem(fs::path persistentData, fs::path packaged)
    : persistent_(std::move(persistentData)), packaged_(std::move(packaged)) {}

fs::path LocalFileSystem::DefaultPersistentDataPath() {
  // A relative XDG_DATA_HOME is passed over, as if it were unset.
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
  // An error while looking, such as a parent folder that may not be searched, also gives false.
  return fs::exists(path, ec);
}

bool LocalFileSystem::CreateDirectories(const fs::path& path, std::string& error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // What stands at the path decides, not ec, so a folder that already exists is a success.
  if (fs::is_directory(path)) return true;
  error = "cannot create the folder " + path.string() + (ec ? ": " + ec.message() : "");
  return false;
}

bool LocalFileSystem::WriteAtomically(const fs::path& path, std::string_view bytes,
                                      std::string& error) {
  return WriteFileAtomically(path, bytes, error);
}

bool LocalFileSystem::Remove(const fs::path& path, std::string& error) {
  std::error_code ec;
  fs::remove(path, ec);
  // Removing a file that is not there sets no error and so succeeds.
  if (!ec) return true;
  error = "cannot remove " + path.string() + ": " + ec.message();
  return false;
}

std::optional<std::string> LocalFileSystem::ReadAll(const fs::path& path,
                                                    std::string& error) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoReason("cannot open", path, errno);
    return std::nullopt;
  }
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The reason is built before close, which may change errno.
      error = ErrnoReason("cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    // End of file; an empty file gives an empty string, not nullopt.
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace lumora::platform

#include "platform/catalog/bundle_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/crypto/sha256.h"

namespace lumora::platform {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> tempCounter{0};

// Writes, flushes to disk and renames into place, so a crash leaves either the old state or
// the complete new file, never a part of it.
bool WriteDurably(const fs::path& target, std::string_view bytes, std::string& error) {
  const fs::path temp =
      target.parent_path() / (".tmp-" + target.filename().string() + "-" +
                              std::to_string(::getpid()) + "-" + std::to_string(tempCounter++));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp.string();
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(fd);
      fs::remove(temp);
      error = "cannot write " + temp.string();
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (synced) fs::rename(temp, target, ec);
  if (!synced || ec) {
    fs::remove(temp, ec);
    error = "cannot move the download into " + target.string();
    return false;
  }
  return true;
}

}  // namespace

BundleCache::BundleCache(fs::path directory) : directory_(std::move(directory)) {
  std::error_code ec;
  fs::create_directories(directory_, ec);
}

fs::path BundleCache::PathOf(const CatalogBundle& bundle) const {
  return directory_ / (bundle.sha256 + ".bundle");
}

bool BundleCache::IsCached(const CatalogBundle& bundle) {
  if (!IsSha256Hex(bundle.sha256)) return false;
  const fs::path path = PathOf(bundle);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return false;
  if (static_cast<std::int64_t>(size) != bundle.size) {
    fs::remove(path, ec);
    verified_.erase(bundle.sha256);
    return false;
  }
  if (verified_.count(bundle.sha256)) return true;
  const auto hash = Sha256HexOfFile(path);
  if (!hash || *hash != bundle.sha256) {
    fs::remove(path, ec);
    return false;
  }
  verified_.insert(bundle.sha256);
  return true;
}

bool BundleCache::Store(const CatalogBundle& bundle, std::string_view bytes, std::string& error) {
  if (!IsSha256Hex(bundle.sha256)) {
    error = "bundle '" + bundle.id + "' has no valid SHA-256";
    return false;
  }
  if (static_cast<std::int64_t>(bytes.size()) != bundle.size) {
    error = "bundle '" + bundle.id + "' has " + std::to_string(bytes.size()) +
            " bytes, the catalog says " + std::to_string(bundle.size);
    return false;
  }
  if (Sha256Hex(bytes) != bundle.sha256) {
    error = "bundle '" + bundle.id + "' does not match its SHA-256";
    return false;
  }
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (!WriteDurably(PathOf(bundle), bytes, error)) return false;
  verified_.insert(bundle.sha256);
  return true;
}

std::optional<std::string> BundleCache::Read(const CatalogBundle& bundle) {
  if (!IsCached(bundle)) return std::nullopt;
  std::ifstream in(PathOf(bundle), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BundleCache::Clear() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory_, ec)) fs::remove(entry.path(), ec);
  verified_.clear();
}

}  // namespace lumora::platform

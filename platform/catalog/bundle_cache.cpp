/*
 * Stores bundles as files named by their hash and counts one as present only after its size and
 * SHA-256 match the catalog entry. Bytes in memory enter through CheckAndWrite and received files
 * through CheckAndAdopt; both are static and touch no member, so verified_ is updated separately
 * afterwards. Files from an earlier run are hashed on their first IsCached call, and Read goes
 * through that same check.
 */
#include "platform/catalog/bundle_cache.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/crypto/sha256.h"
#include "platform/files/atomic_file.h"

namespace lumora::platform {

namespace fs = std::filesystem;

BundleCache::BundleCache(fs::path directory) : directory_(std::move(directory)) {
  std::error_code ec;
  fs::create_directories(directory_, ec);
  // If the folder cannot be opened, ec makes this an end iterator and the loop does not run.
  for (const auto& entry : fs::directory_iterator(directory_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".download")) fs::remove(entry.path(), ec);
  }
}

fs::path BundleCache::PathIn(const fs::path& directory, const CatalogBundle& bundle) {
  return directory / (bundle.sha256 + ".bundle");
}

bool BundleCache::IsCached(const CatalogBundle& bundle) {
  // The hash becomes a file name, so its form is checked before a path is built from it.
  if (!IsSha256Hex(bundle.sha256)) return false;
  const fs::path path = PathOf(bundle);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return false;
  // Size is compared even for a verified hash, so a file truncated during the run is still caught.
  // Erasing the hash makes a later copy go through hashing again.
  if (static_cast<std::int64_t>(size) != bundle.size) {
    fs::remove(path, ec);
    verified_.erase(bundle.sha256);
    return false;
  }
  if (verified_.count(bundle.sha256)) return true;
  const auto hash = Sha256HexOfFile(path);
  // A file that cannot be hashed is treated like a mismatch and deleted.
  if (!hash || *hash != bundle.sha256) {
    fs::remove(path, ec);
    return false;
  }
  verified_.insert(bundle.sha256);
  return true;
}

bool BundleCache::Store(const CatalogBundle& bundle, std::string_view bytes, std::string& error) {
  if (!CheckAndWrite(bundle, bytes, directory_, error)) return false;
  MarkVerified(bundle);
  return true;
}

bool BundleCache::CheckAndWrite(const CatalogBundle& bundle, std::string_view bytes,
                                const fs::path& directory, std::string& error) {
  if (!IsSha256Hex(bundle.sha256)) {
    error = "bundle '" + bundle.id + "' has no valid SHA-256";
    return false;
  }
  // The cheap size comparison comes first, so a body of the wrong length is never hashed.
  if (static_cast<std::int64_t>(bytes.size()) != bundle.size) {
    error = "bundle '" + bundle.id + "' has " + std::to_string(bytes.size()) +
            " bytes, the catalog says " + std::to_string(bundle.size);
    return false;
  }
  if (Sha256Hex(bytes) != bundle.sha256) {
    error = "bundle '" + bundle.id + "' does not match its SHA-256";
    return false;
  }
  // Every cached file is hashed again once per run before it counts, so it need not be
  // flushed: a crash may cost the download, never a damaged bundle taken for good.
  return WriteFileAtomically(PathIn(directory, bundle), bytes, error, Durability::NoFlush);
}

bool BundleCache::CheckAndAdopt(const CatalogBundle& bundle, const fs::path& file,
                                const fs::path& directory, std::string& error) {
  // Each failing branch sets the error and falls through to the removal at the end; only a
  // successful rename returns early.
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = "bundle '" + bundle.id + "' was not received: " + ec.message();
  } else if (static_cast<std::int64_t>(size) != bundle.size) {
    error = "bundle '" + bundle.id + "' has " + std::to_string(size) + " bytes, the catalog says " +
            std::to_string(bundle.size);
  } else if (!IsSha256Hex(bundle.sha256) || Sha256HexOfFile(file) != bundle.sha256) {
    error = "bundle '" + bundle.id + "' does not match its SHA-256";
  } else {
    fs::rename(file, PathIn(directory, bundle), ec);
    if (!ec) return true;
    error = "bundle '" + bundle.id + "' could not be stored: " + ec.message();
  }
  fs::remove(file, ec);
  return false;
}

std::optional<std::string> BundleCache::Read(const CatalogBundle& bundle) {
  if (!IsCached(bundle)) return std::nullopt;
  std::ifstream in(PathOf(bundle), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BundleCache::Clear() {
  std::error_code ec;
  // This removes single entries, not trees, so a subfolder with content stays.
  for (const auto& entry : fs::directory_iterator(directory_, ec)) fs::remove(entry.path(), ec);
  verified_.clear();
}

}  // namespace lumora::platform

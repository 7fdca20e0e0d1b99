#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/catalog/catalog_file.h"

namespace lumora::platform {

// Downloaded bundles on disk, named by their SHA-256 (never by anything else the catalog
// says). A bundle counts as cached only once its size and hash have been checked; a file that
// fails the check is deleted. Bodies being received (".*.download") left by an earlier run that
// ended mid-download are deleted when the cache opens.
class BundleCache {
 public:
  explicit BundleCache(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }
  bool IsCached(const CatalogBundle& bundle);
  // Checks `bytes` against the bundle's size and hash, then writes them atomically
  // (temporary file, flush, rename). On a mismatch nothing is stored and `error` says why.
  bool Store(const CatalogBundle& bundle, std::string_view bytes, std::string& error);
  // Store without the bookkeeping, safe on any thread: checks `bytes` and writes the file
  // under `directory`. The caller then marks the bundle verified (on the cache's thread).
  static bool CheckAndWrite(const CatalogBundle& bundle, std::string_view bytes,
                            const std::filesystem::path& directory, std::string& error);
  // The same for a body received into `file` (in `directory`): checked, then renamed into
  // place; a file that fails the check is deleted.
  static bool CheckAndAdopt(const CatalogBundle& bundle, const std::filesystem::path& file,
                            const std::filesystem::path& directory, std::string& error);
  void MarkVerified(const CatalogBundle& bundle) { verified_.insert(bundle.sha256); }
  // The cached bytes of a bundle that IsCached.
  std::optional<std::string> Read(const CatalogBundle& bundle);
  // Deletes every cached bundle.
  void Clear();

 private:
  static std::filesystem::path PathIn(const std::filesystem::path& directory,
                                      const CatalogBundle& bundle);
  std::filesystem::path PathOf(const CatalogBundle& bundle) const {
    return PathIn(directory_, bundle);
  }

  std::filesystem::path directory_;
  std::set<std::string> verified_;  // hashes checked in this run
};

}  // namespace lumora::platform

#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/catalog/bundle_file.h"
#include "platform/catalog/catalog_file.h"

namespace lumora::platform {

// What one load may read: the files of the requested entry's bundle and of the bundles it
// depends on. The catalog has these bundles open and keeps them open while the load runs, so
// a loader never reads the cache itself; a view is only valid for the call it is passed to.
class BundleFiles {
 public:
  BundleFiles(const CatalogFile& catalog,
              std::map<std::string, const BundleFile*, std::less<>> open)
      : catalog_(&catalog), open_(std::move(open)) {}

  const CatalogFile& catalog() const { return *catalog_; }
  // The entry with this guid or address when its bundle is one of these; null otherwise, so
  // a reference into a bundle the request does not depend on is never followed.
  const CatalogEntry* Find(std::string_view key) const;
  // A file of one of these bundles; nullopt when the bundle is not one of them or has no such
  // file.
  std::optional<std::string_view> Read(std::string_view bundle, std::string_view path) const;
  std::optional<std::string_view> Read(const CatalogEntry& entry) const {
    return Read(entry.bundle, entry.path);
  }

 private:
  const CatalogFile* catalog_;
  std::map<std::string, const BundleFile*, std::less<>> open_;  // by bundle id
};

}  // namespace lumora::platform

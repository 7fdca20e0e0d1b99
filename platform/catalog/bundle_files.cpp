/*
 * Limits catalog lookups and file reads to the bundles in `open_`: an entry or path in any other
 * bundle comes back as null or nullopt, like one that does not exist.
 */
#include "platform/catalog/bundle_files.h"

namespace lumora::platform {

const CatalogEntry* BundleFiles::Find(std::string_view key) const {
  const CatalogEntry* entry = catalog_->FindEntry(key);
  return entry && open_.count(entry->bundle) ? entry : nullptr;
}

std::optional<std::string_view> BundleFiles::Read(std::string_view bundle,
                                                  std::string_view path) const {
  auto it = open_.find(bundle);
  if (it == open_.end()) return std::nullopt;
  return it->second->Read(path);
}

}  // namespace lumora::platform

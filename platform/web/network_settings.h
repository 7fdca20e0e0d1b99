#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/catalog_file.h"
#include "platform/web/curl_web_requests.h"

namespace lumora::platform {

// The network's limits and time limits as a deployment sets them: every value starts at the
// platform's default and the "network" object of the settings file may change any of them.
struct NetworkSettings {
  CurlWebRequests::Limits web;
  CatalogLimits catalog;
  std::size_t maxConcurrentDownloads = BundleCatalog::Options().maxConcurrentDownloads;
  std::int64_t streamBundlesAbove = BundleCatalog::Options().streamToFileAbove;

  // Puts the catalog's share into its options.
  void ApplyTo(BundleCatalog::Options& options) const;
};

// Reads the "network" object of a settings file's JSON text into `settings` (a file without
// one changes nothing). False with the key and the reason on a value that is not a whole
// number in range, or on a key it does not know; `settings` is then unchanged.
bool ReadNetworkSettings(std::string_view json, NetworkSettings& settings, std::string& error);

}  // namespace lumora::platform

/*
 * Reads the "network" object of a JSON text into NetworkSettings, and copies the catalog and
 * download values into the bundle catalog's options. A table ties each setting's name to a setter
 * and a lowest value, and one bad entry rejects the whole text.
 */
#include "platform/web/network_settings.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>

namespace lumora::platform {

void NetworkSettings::ApplyTo(BundleCatalog::Options& options) const {
  options.catalogLimits = catalog;
  options.maxConcurrentDownloads = maxConcurrentDownloads;
  options.streamToFileAbove = streamBundlesAbove;
}

// Without a "network" object the settings stay as they are and the result is true; a setting that
// is not named keeps its value. In the returns, the comma stores the message and yields false.
bool ReadNetworkSettings(std::string_view json, NetworkSettings& settings, std::string& error) {
  const auto root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return error = "not a JSON object", false;
  const auto network = root.find("network");
  if (network == root.end()) return true;
  if (!network->is_object()) return error = "network: not an object", false;

  // Setters write to this copy, so an error halfway leaves `settings` untouched. They hold
  // references into it, so it must outlive `keys`.
  NetworkSettings s = settings;
  using Set = std::function<void(std::uint64_t)>;
  auto ms = [](std::chrono::milliseconds& field) {
    return [&field](std::uint64_t v) { field = std::chrono::milliseconds(v); };
  };
  auto count = [](auto& field) {
    return [&field](std::uint64_t v) { field = static_cast<std::decay_t<decltype(field)>>(v); };
  };
  struct Key {
    Set set;
    std::uint64_t min;
  };
  const std::map<std::string, Key> keys = {
      {"connectTimeoutMs", {ms(s.web.connectTimeout), 1}},
      {"lowSpeedBytesPerSecond", {count(s.web.lowSpeedBytesPerSecond), 0}},
      {"lowSpeedTimeMs", {ms(s.web.lowSpeedTime), 1}},
      {"totalTimeoutMs", {ms(s.web.totalTimeout), 1}},
      {"maxJsonBytes", {count(s.web.maxBodyBytes), 1}},
      {"maxCatalogBytes", {count(s.catalog.maxBytes), 1}},
      {"maxCatalogBundles", {count(s.catalog.maxBundles), 1}},
      {"maxCatalogEntries", {count(s.catalog.maxEntries), 1}},
      {"maxDependencyDepth", {count(s.catalog.maxDependencyDepth), 1}},
      {"maxConcurrentDownloads", {count(s.maxConcurrentDownloads), 1}},
      {"streamBundlesAboveBytes", {count(s.streamBundlesAbove), 0}},
  };
  // Bounded so that every value fits every field and a time in milliseconds stays a time.
  constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const auto& [name, value] : network->items()) {
    const auto key = keys.find(name);
    if (key == keys.end()) return error = "network." + name + ": unknown setting", false;
    // The type test comes first because get() throws on a string. Negative numbers and fractions
    // fail it too, even 5.0.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() < key->second.min ||
        value.get<std::uint64_t>() > kMax) {
      return error = "network." + name + ": not a whole number from " +
                     std::to_string(key->second.min) + " to " + std::to_string(kMax),
             false;
    }
    key->second.set(value.get<std::uint64_t>());
  }
  settings = s;
  return true;
}

}  // namespace lumora::platform

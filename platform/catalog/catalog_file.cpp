#include "platform/catalog/catalog_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/crypto/sha256.h"

namespace lumora::platform {

namespace {

using nlohmann::json;

bool ReadString(const json& object, const char* key, std::string& out, bool required,
                const std::string& where, std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) error = where + "." + key + ": missing";
    return !required;
  }
  if (!it->is_string()) {
    error = where + "." + key + ": not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadStringList(const json& object, const char* key, std::vector<std::string>& out,
                    const std::string& where, std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array()) {
    error = where + "." + key + ": not a list";
    return false;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_string()) {
      error = where + "." + key + "[" + std::to_string(i) + "]: not a string";
      return false;
    }
    out.push_back((*it)[i].get<std::string>());
  }
  return true;
}

bool Check(const CatalogFile& catalog, std::string& error) {
  std::set<std::string> ids;
  for (std::size_t i = 0; i < catalog.bundles().size(); ++i) {
    const auto& b = catalog.bundles()[i];
    const std::string where = "bundles[" + std::to_string(i) + "]";
    if (b.id.empty()) return error = where + ".id: empty", false;
    if (!ids.insert(b.id).second) return error = where + ".id: duplicate '" + b.id + "'", false;
    if (b.size < 0) return error = where + ".size: negative", false;
    if (!IsSha256Hex(b.sha256))
      return error = where + ".sha256: not 64 lower-case hex digits", false;
    if (b.url.empty()) return error = where + ".url: empty", false;
  }
  for (std::size_t i = 0; i < catalog.bundles().size(); ++i) {
    for (const auto& dep : catalog.bundles()[i].dependencies) {
      if (!ids.count(dep)) {
        return error =
                   "bundles[" + std::to_string(i) + "].dependencies: unknown bundle '" + dep + "'",
               false;
      }
    }
  }
  std::set<std::string> keys;
  for (std::size_t i = 0; i < catalog.entries().size(); ++i) {
    const auto& e = catalog.entries()[i];
    const std::string where = "entries[" + std::to_string(i) + "]";
    if (e.address.empty() && e.guid.empty())
      return error = where + ": no address and no guid", false;
    if (!e.address.empty() && !keys.insert(e.address).second) {
      return error = where + ".address: duplicate '" + e.address + "'", false;
    }
    if (!e.guid.empty() && !keys.insert(e.guid).second) {
      return error = where + ".guid: duplicate '" + e.guid + "'", false;
    }
    if (!ids.count(e.bundle))
      return error = where + ".bundle: unknown bundle '" + e.bundle + "'", false;
    if (!IsSafeRelativePath(e.path))
      return error = where + ".path: not a safe relative path", false;
  }
  return true;
}

}  // namespace

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::none_of(path.begin(), path.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

std::string ResolveUrl(std::string_view catalogUrl, std::string_view url) {
  if (url.find("://") != std::string_view::npos) return std::string(url);
  const std::size_t slash = catalogUrl.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? std::string_view{} : catalogUrl.substr(0, slash + 1);
  return std::string(base) + std::string(url);
}

std::optional<CatalogFile> CatalogFile::Parse(std::string_view text, std::string& error) {
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  CatalogFile catalog;
  const auto bundles = root.find("bundles");
  const auto entries = root.find("entries");
  if (bundles == root.end() || !bundles->is_array()) {
    error = "bundles: missing or not a list";
    return std::nullopt;
  }
  if (entries == root.end() || !entries->is_array()) {
    error = "entries: missing or not a list";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < bundles->size(); ++i) {
    const json& b = (*bundles)[i];
    const std::string where = "bundles[" + std::to_string(i) + "]";
    if (!b.is_object()) return error = where + ": not an object", std::nullopt;
    CatalogBundle bundle;
    if (!ReadString(b, "id", bundle.id, true, where, error) ||
        !ReadString(b, "url", bundle.url, true, where, error) ||
        !ReadString(b, "sha256", bundle.sha256, true, where, error) ||
        !ReadStringList(b, "dependencies", bundle.dependencies, where, error)) {
      return std::nullopt;
    }
    auto size = b.find("size");
    if (size == b.end() || !size->is_number_integer()) {
      return error = where + ".size: missing or not an integer", std::nullopt;
    }
    bundle.size = size->get<std::int64_t>();
    catalog.bundles_.push_back(std::move(bundle));
  }
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const json& e = (*entries)[i];
    const std::string where = "entries[" + std::to_string(i) + "]";
    if (!e.is_object()) return error = where + ": not an object", std::nullopt;
    CatalogEntry entry;
    if (!ReadString(e, "address", entry.address, false, where, error) ||
        !ReadString(e, "guid", entry.guid, false, where, error) ||
        !ReadString(e, "type", entry.type, true, where, error) ||
        !ReadString(e, "bundle", entry.bundle, true, where, error) ||
        !ReadString(e, "path", entry.path, true, where, error) ||
        !ReadStringList(e, "labels", entry.labels, where, error)) {
      return std::nullopt;
    }
    catalog.entries_.push_back(std::move(entry));
  }
  if (!Check(catalog, error)) return std::nullopt;
  return catalog;
}

std::string CatalogFile::ToJson() const {
  json root = json::object();
  root["format"] = 1;
  json bundles = json::array();
  for (const auto& b : bundles_) {
    bundles.push_back({{"id", b.id},
                       {"url", b.url},
                       {"size", b.size},
                       {"sha256", b.sha256},
                       {"dependencies", b.dependencies}});
  }
  json entries = json::array();
  for (const auto& e : entries_) {
    json entry = {{"address", e.address}, {"guid", e.guid}, {"type", e.type},
                  {"bundle", e.bundle},   {"path", e.path}, {"labels", e.labels}};
    entries.push_back(std::move(entry));
  }
  root["bundles"] = std::move(bundles);
  root["entries"] = std::move(entries);
  return root.dump(2) + "\n";
}

const CatalogBundle* CatalogFile::FindBundle(std::string_view id) const {
  for (const auto& b : bundles_) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

const CatalogEntry* CatalogFile::FindEntry(std::string_view key) const {
  if (key.empty()) return nullptr;
  for (const auto& e : entries_) {
    if (e.address == key || e.guid == key) return &e;
  }
  return nullptr;
}

std::vector<const CatalogEntry*> CatalogFile::Resolve(std::string_view key) const {
  std::vector<const CatalogEntry*> out;
  if (const CatalogEntry* e = FindEntry(key)) {
    out.push_back(e);
    return out;
  }
  if (key.empty()) return out;
  for (const auto& e : entries_) {
    if (std::find(e.labels.begin(), e.labels.end(), key) != e.labels.end()) out.push_back(&e);
  }
  return out;
}

std::vector<const CatalogBundle*> CatalogFile::BundlesFor(std::string_view key) const {
  std::vector<const CatalogBundle*> out;
  std::set<std::string> seen;
  // Depth-first, dependencies before dependants; the checks in Parse rule out unknown ids,
  // and `seen` makes a dependency cycle harmless.
  std::function<void(const CatalogBundle&)> visit = [&](const CatalogBundle& b) {
    if (!seen.insert(b.id).second) return;
    for (const auto& dep : b.dependencies) {
      if (const CatalogBundle* d = FindBundle(dep)) visit(*d);
    }
    out.push_back(&b);
  };
  for (const CatalogEntry* e : Resolve(key)) {
    if (const CatalogBundle* b = FindBundle(e->bundle)) visit(*b);
  }
  return out;
}

}  // namespace lumora::platform

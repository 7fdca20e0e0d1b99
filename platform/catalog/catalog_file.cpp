/*
 * Reads, checks and writes the catalog, and answers lookups in it. Parse works in stages: size
 * limit, JSON syntax, list limits, the fields of each item, and last Check, which looks at the
 * rules between items once all of them are stored. AddBundle and AddEntry fill the lists together
 * with the indexes over them, for parsed catalogs and for those built in code alike. FindBundle,
 * FindEntry, Resolve and BundlesFor rely on these indexes, the last one also ordering bundles by
 * dependency. Errors name the place in the JSON, such as "bundles[2].url: missing".
 */
#include "platform/catalog/catalog_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

#include "platform/crypto/sha256.h"

namespace lumora::platform {

namespace {

using nlohmann::json;

// An absent optional field succeeds and leaves `out` as it was. A field that is present with
// another type, null included, fails even when it is optional.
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

// Walks the dependency graph without recursion (a catalog decides how deep it goes): a cycle,
// or a chain longer than the limit, is an error naming the bundle where it shows.
bool CheckDependencies(const CatalogFile& catalog, std::size_t maxDepth, std::string& error) {
  const auto& bundles = catalog.bundles();
  // A finished bundle's depth counts the bundles in its longest chain, itself included: for A -> B
  // -> C, C gets 1, B 2 and A 3.
  std::vector<std::size_t> depth(bundles.size(), 0);  // 0: not yet walked
  std::vector<bool> onPath(bundles.size(), false);
  struct Step {
    std::size_t bundle;
    std::size_t next;  // the next dependency to look at
  };
  std::vector<Step> path;
  // Needs a pointer into `bundles`, so each dependency must be known to exist; Check makes sure of
  // that before calling here.
  auto indexOf = [&](const CatalogBundle* b) { return static_cast<std::size_t>(b - &bundles[0]); };
  for (std::size_t start = 0; start < bundles.size(); ++start) {
    if (depth[start] != 0) continue;
    path.push_back({start, 0});
    onPath[start] = true;
    while (!path.empty()) {
      // This reference dies when `path` grows, which is why the loop starts over right after the
      // push below.
      Step& step = path.back();
      const CatalogBundle& b = bundles[step.bundle];
      if (step.next < b.dependencies.size()) {
        // `next` moves on before the dependency is entered, so the walk continues with the
        // following one when it comes back.
        const std::size_t dep = indexOf(catalog.FindBundle(b.dependencies[step.next++]));
        // Must come before the depth test: a bundle still on the path has depth 0 as well and
        // would be entered again without end.
        if (onPath[dep]) {
          error = "bundles[" + std::to_string(step.bundle) + "].dependencies: '" + b.id +
                  "' depends on itself through '" + bundles[dep].id + "'";
          return false;
        }
        if (depth[dep] != 0) continue;
        // The path already holds `maxDepth` bundles, and one more would exceed the limit. This
        // also bounds the size of the stack.
        if (path.size() >= maxDepth) {
          error = "bundles[" + std::to_string(start) + "].dependencies: a chain of more than " +
                  std::to_string(maxDepth) + " bundles";
          return false;
        }
        path.push_back({dep, 0});
        onPath[dep] = true;
        continue;
      }
      std::size_t deepest = 0;
      for (const auto& d : b.dependencies) {
        deepest = std::max(deepest, depth[indexOf(catalog.FindBundle(d))]);
      }
      // The path length alone misses chains through bundles walked earlier. With a limit of 3 and
      // C -> D -> E done first, C has depth 3; a later B -> C has only B on the path, yet its
      // depth would be 4.
      if (deepest + 1 > maxDepth) {
        error = "bundles[" + std::to_string(step.bundle) + "].dependencies: a chain of more than " +
                std::to_string(maxDepth) + " bundles";
        return false;
      }
      depth[step.bundle] = deepest + 1;
      onPath[step.bundle] = false;
      path.pop_back();
    }
  }
  return true;
}

// Runs on a filled catalog and stops at the first error. The sets hold views into the catalog's
// own strings, so it must not change meanwhile.
bool Check(const CatalogFile& catalog, const CatalogLimits& limits, std::string& error) {
  std::unordered_set<std::string_view> ids;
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
  // A second pass, because a bundle may depend on one further down the list, whose id is known
  // only after the first.
  for (std::size_t i = 0; i < catalog.bundles().size(); ++i) {
    for (const auto& dep : catalog.bundles()[i].dependencies) {
      if (!ids.count(dep)) {
        return error =
                   "bundles[" + std::to_string(i) + "].dependencies: unknown bundle '" + dep + "'",
               false;
      }
    }
  }
  if (!CheckDependencies(catalog, limits.maxDependencyDepth, error)) return false;
  // Addresses and guids share one set, as FindEntry looks both up in one index. A guid equal to
  // another entry's address is refused, and so is an entry whose address and guid are the same.
  std::unordered_set<std::string_view> keys;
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

// Accepts "a/b.png" and refuses "/a", "a//b", "a/" and "a/../b", part by part. It looks at the
// text alone and never touches the disk.
bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes the end, so that a trailing slash yields one more, empty part: for "a/" the
  // second round starts at 2, finds nothing and fails.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Backslashes would act as separators on Windows. The cast keeps UTF-8 bytes from 0x80 up from
  // counting as control characters where char is signed.
  return std::none_of(path.begin(), path.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

// A URL with a scheme is kept. Any other replaces what follows the catalog's last slash:
// "content/catalog.json" with "a.bundle" gives "content/a.bundle". A catalog URL without a slash
// adds nothing.
std::string ResolveUrl(std::string_view catalogUrl, std::string_view url) {
  if (url.find("://") != std::string_view::npos) return std::string(url);
  const std::size_t slash = catalogUrl.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? std::string_view{} : catalogUrl.substr(0, slash + 1);
  return std::string(base) + std::string(url);
}

std::optional<CatalogFile> CatalogFile::Parse(std::string_view text, std::string& error,
                                              const CatalogLimits& limits) {
  // Tested before parsing, so an oversized text costs no JSON tree.
  if (text.size() > limits.maxBytes) {
    error = "catalog is too large: " + std::to_string(text.size()) + " bytes, the limit is " +
            std::to_string(limits.maxBytes);
    return std::nullopt;
  }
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
  // The counts are checked before memory is reserved for the lists.
  if (bundles->size() > limits.maxBundles || entries->size() > limits.maxEntries) {
    error = "catalog is too large: " + std::to_string(bundles->size()) + " bundles and " +
            std::to_string(entries->size()) + " entries, the limits are " +
            std::to_string(limits.maxBundles) + " and " + std::to_string(limits.maxEntries);
    return std::nullopt;
  }
  catalog.bundles_.reserve(bundles->size());
  catalog.entries_.reserve(entries->size());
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
    // A number written as 12.0 is refused, as JSON parsing makes it a float. A negative integer
    // passes here and is caught by Check.
    if (size == b.end() || !size->is_number_integer()) {
      return error = where + ".size: missing or not an integer", std::nullopt;
    }
    bundle.size = size->get<std::int64_t>();
    catalog.AddBundle(std::move(bundle));
  }
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const json& e = (*entries)[i];
    const std::string where = "entries[" + std::to_string(i) + "]";
    if (!e.is_object()) return error = where + ": not an object", std::nullopt;
    CatalogEntry entry;
    // Address and guid are each optional here; Check demands at least one of them.
    if (!ReadString(e, "address", entry.address, false, where, error) ||
        !ReadString(e, "guid", entry.guid, false, where, error) ||
        !ReadString(e, "type", entry.type, true, where, error) ||
        !ReadString(e, "bundle", entry.bundle, true, where, error) ||
        !ReadString(e, "path", entry.path, true, where, error) ||
        !ReadStringList(e, "labels", entry.labels, where, error)) {
      return std::nullopt;
    }
    catalog.AddEntry(std::move(entry));
  }
  if (!Check(catalog, limits, error)) return std::nullopt;
  return catalog;
}

// Bundles and entries keep their list order. A missing address or guid is written as an empty
// string, which Parse reads back as missing.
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

void CatalogFile::AddBundle(CatalogBundle bundle) {
  // The index stores positions, since pointers would break as the vector grows. It is filled
  // before the push, when the size is still the new bundle's position. For a repeated id the first
  // bundle stays the one found.
  bundleIndex_.try_emplace(bundle.id, bundles_.size());
  bundles_.push_back(std::move(bundle));
}

void CatalogFile::AddEntry(CatalogEntry entry) {
  const std::size_t index = entries_.size();
  if (!entry.address.empty()) keyIndex_.try_emplace(entry.address, index);
  if (!entry.guid.empty()) keyIndex_.try_emplace(entry.guid, index);
  for (const auto& label : entry.labels) {
    auto& list = labelIndex_[label];
    // Guards against a label listed twice on one entry. Positions only grow, so looking at the
    // last is enough: "ui" twice on entry 4 stores a single 4.
    if (list.empty() || list.back() != index) list.push_back(index);
  }
  entries_.push_back(std::move(entry));
}

const CatalogBundle* CatalogFile::FindBundle(std::string_view id) const {
  const auto it = bundleIndex_.find(std::string(id));
  // The pointer holds until the next AddBundle, which may move the list.
  return it == bundleIndex_.end() ? nullptr : &bundles_[it->second];
}

const CatalogEntry* CatalogFile::FindEntry(std::string_view key) const {
  if (key.empty()) return nullptr;
  const auto it = keyIndex_.find(std::string(key));
  return it == keyIndex_.end() ? nullptr : &entries_[it->second];
}

// An address or guid wins over a label of the same name, giving just that entry. A label gives its
// entries in list order, and an unknown or empty key gives none.
std::vector<const CatalogEntry*> CatalogFile::Resolve(std::string_view key) const {
  std::vector<const CatalogEntry*> out;
  if (const CatalogEntry* e = FindEntry(key)) {
    out.push_back(e);
    return out;
  }
  if (key.empty()) return out;
  if (const auto it = labelIndex_.find(std::string(key)); it != labelIndex_.end()) {
    for (const std::size_t index : it->second) out.push_back(&entries_[index]);
  }
  return out;
}

std::vector<const CatalogBundle*> CatalogFile::BundlesFor(std::string_view key) const {
  std::vector<const CatalogBundle*> out;
  std::unordered_set<const CatalogBundle*> seen;
  // Depth-first with an explicit stack, dependencies before dependants. Parse has ruled out
  // unknown ids, cycles and deep chains; for a catalog built in code `seen` still ends a cycle.
  struct Step {
    const CatalogBundle* bundle;
    std::size_t next;
  };
  std::vector<Step> stack;
  for (const CatalogEntry* e : Resolve(key)) {
    const CatalogBundle* root = FindBundle(e->bundle);
    // Entries found through one label often share a bundle; it is walked once.
    if (!root || !seen.insert(root).second) continue;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      Step& step = stack.back();
      if (step.next < step.bundle->dependencies.size()) {
        const CatalogBundle* d = FindBundle(step.bundle->dependencies[step.next++]);
        // Marked as seen when pushed, not when finished, so a bundle reached by two ways is listed
        // once. An unknown id is skipped.
        if (d && seen.insert(d).second) stack.push_back({d, 0});
        continue;
      }
      // Reached once all dependencies are out. If A needs B and C, and B needs C, the result is C,
      // B, A.
      out.push_back(step.bundle);
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace lumora::platform

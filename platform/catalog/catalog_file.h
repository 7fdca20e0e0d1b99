#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora::platform {

// What the catalog says about one bundle file.
struct CatalogBundle {
  std::string id;
  std::string url;  // relative to the catalog's own URL, or absolute
  std::int64_t size = 0;
  std::string sha256;                     // lower-case hex
  std::vector<std::string> dependencies;  // bundle ids
};

// One addressable thing inside a bundle.
struct CatalogEntry {
  std::string address;
  std::string guid;
  std::string type;    // "scene", "asset", "template", "sprite", "media"
  std::string bundle;  // bundle id
  std::string path;    // file inside the bundle
  std::vector<std::string> labels;
};

// How much of a catalog the app takes on. A catalog comes from the network, so its size, its
// counts and the depth of its dependency chains are bounded; one past a limit is refused whole.
struct CatalogLimits {
  std::size_t maxBytes = 16u << 20;
  std::size_t maxBundles = 10000;
  std::size_t maxEntries = 100000;
  // Bundles in the longest dependency chain, the bundle itself included.
  std::size_t maxDependencyDepth = 64;
};

// A parsed, checked catalog. Keys are addresses, guids or labels; lookups go through indexes,
// so they cost the same for ten bundles or ten thousand.
class CatalogFile {
 public:
  // Parses and checks the whole text; on any problem returns nullopt and says why in `error`.
  // Dependency cycles, chains deeper than the limit and catalogs past the limits are problems.
  static std::optional<CatalogFile> Parse(std::string_view json, std::string& error,
                                          const CatalogLimits& limits = {});
  std::string ToJson() const;

  const std::vector<CatalogBundle>& bundles() const { return bundles_; }
  const std::vector<CatalogEntry>& entries() const { return entries_; }
  const CatalogBundle* FindBundle(std::string_view id) const;
  // The entry with this address or guid; null when the key is a label or unknown.
  const CatalogEntry* FindEntry(std::string_view key) const;
  // Entries named by the key: one for an address or guid, every labelled entry for a label.
  std::vector<const CatalogEntry*> Resolve(std::string_view key) const;
  // Every bundle the key needs, dependencies first, each once; empty for an unknown key.
  std::vector<const CatalogBundle*> BundlesFor(std::string_view key) const;

  // For catalogs built in code (the content tool, tests); the first bundle with an id, and
  // the first entry with a key, is the one found.
  void AddBundle(CatalogBundle bundle);
  void AddEntry(CatalogEntry entry);

 private:
  std::vector<CatalogBundle> bundles_;
  std::vector<CatalogEntry> entries_;
  std::unordered_map<std::string, std::size_t> bundleIndex_;              // id -> bundle
  std::unordered_map<std::string, std::size_t> keyIndex_;                 // address, guid -> entry
  std::unordered_map<std::string, std::vector<std::size_t>> labelIndex_;  // label -> entries
};

// A file name inside a bundle or catalog: relative, '/'-separated, no empty, "." or ".."
// segment, no backslash or control character.
bool IsSafeRelativePath(std::string_view path);

// Resolves a bundle URL against the catalog's URL ("https://h/a/catalog.json" + "b/x.bundle"
// gives "https://h/a/b/x.bundle"); an absolute URL (with a scheme) is kept.
std::string ResolveUrl(std::string_view catalogUrl, std::string_view url);

}  // namespace lumora::platform

// Catalogs and bundles arrive from the network: any bytes must parse or fail cleanly, and a
// bundle that parses must serve every file it lists from inside its data. The same bytes also
// describe a dependency graph (cycles, self-loops, long chains, dangling ids): a catalog of it
// that parses must walk every key dependencies-first, each bundle once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/catalog/bundle_file.h"
#include "platform/catalog/catalog_file.h"

namespace {

using lumora::platform::CatalogFile;
using lumora::platform::CatalogLimits;

// Byte 0: bundle count and depth bound; then byte pairs (from, to) are dependency edges; a
// `to` past the count names a bundle that does not exist.
std::string GraphCatalog(const std::uint8_t* data, std::size_t size, CatalogLimits& limits) {
  const std::size_t count = size ? data[0] % 24 + 1 : 1;
  limits.maxDependencyDepth = size ? data[0] / 24 + 1 : 1;
  std::vector<std::string> deps(count);
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const std::size_t from = data[i] % count;
    const std::size_t to = data[i + 1] % (count + 2);
    std::string& list = deps[from];
    if (!list.empty()) list += ",";
    list += "\"b" + std::to_string(to) + "\"";
  }
  std::string bundles, entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string id = "b" + std::to_string(i);
    if (i) bundles += ",", entries += ",";
    bundles += R"({"id":")" + id + R"(","url":")" + id + R"(.bundle","size":1,"sha256":")" +
               std::string(64, 'a') + R"(","dependencies":[)" + deps[i] + "]}";
    entries += R"({"address":"e)" + std::to_string(i) + R"(","type":"asset","bundle":")" + id +
               R"(","path":"p","labels":["all"]})";
  }
  return R"({"bundles":[)" + bundles + R"(],"entries":[)" + entries + "]}";
}

void CheckWalk(const CatalogFile& catalog, const std::string& key) {
  std::set<std::string> listed;
  for (const auto* bundle : catalog.BundlesFor(key)) {
    for (const auto& dep : bundle->dependencies) {
      if (!listed.count(dep)) __builtin_trap();  // a dependency after its dependant
    }
    if (!listed.insert(bundle->id).second) __builtin_trap();  // listed twice
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto bundle = lumora::platform::BundleFile::Parse(bytes, error)) {
    for (const std::string& path : bundle->paths()) {
      if (!bundle->Read(path)) __builtin_trap();
    }
  }
  if (auto catalog = CatalogFile::Parse(bytes, error)) {
    for (const auto& entry : catalog->entries()) {
      if (!catalog->FindBundle(entry.bundle)) __builtin_trap();
      CheckWalk(*catalog, entry.address.empty() ? entry.guid : entry.address);
    }
  }
  CatalogLimits limits;
  if (auto graph = CatalogFile::Parse(GraphCatalog(data, size, limits), error, limits)) {
    CheckWalk(*graph, "all");
    for (std::size_t i = 0; i < graph->bundles().size(); ++i)
      CheckWalk(*graph, "e" + std::to_string(i));
  } else if (error.find("dependencies") == std::string::npos) {
    __builtin_trap();  // only the graph can be wrong with it
  }
  return 0;
}

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::engine {
class TypeRegistry;
class World;
}  // namespace lumora::engine

namespace lumora::content_tool {

// Builds `src` (a content folder) into `out`: out/packaged (a copy of src/packaged) and
// out/remote (catalog.json, the bundles of src/catalog/bundles.json named by content hash,
// and a copy of src/remote). Every scene, asset and template is checked with the real type
// registry first; on any problem nothing is written and one "file: path: reason" line per
// problem is returned. The same input always gives the same bytes.
std::vector<std::string> Build(const std::filesystem::path& src, const std::filesystem::path& out);

// Checks each bundle of src/catalog/bundles.json the way the app loads it: its files must load
// with only the packaged assets, its own files and those of its dependencies at hand. One
// "file: path: reason" line per problem; none when there is no manifest.
std::vector<std::string> CheckCatalog(const std::filesystem::path& src);

// Decodes the sounds and models that src/catalog/bundles.json names into `world`'s assets under
// their keys, the way the app loads them, and adds stand-ins for its sprites, so content that
// refers to a sound, a model's part or a sprite can be checked.
void AddManifestMedia(const std::filesystem::path& src, const engine::TypeRegistry& registry,
                      engine::World& world);

}  // namespace lumora::content_tool

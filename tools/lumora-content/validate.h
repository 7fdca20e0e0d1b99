#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace lumora::engine {
class TypeRegistry;
class World;
}  // namespace lumora::engine

namespace lumora::content_tool {

// Loads every model (.glb, .gltf), asset, template and scene file under `root` into a fresh
// world with the real type registry, with the sounds and sprites of root/catalog/bundles.json;
// returns one "file: path: reason" line per problem (a model's problems are "file: reason").
// A model's address is its path below `root`. When all of that loads, each bundle of the
// catalog is checked as the app loads it (see CheckCatalog).
std::vector<std::string> Validate(const std::filesystem::path& root);

// The whole file; false if it cannot be read.
bool ReadBytes(const std::filesystem::path& path, std::vector<std::byte>& out);

// Loads the model file root/name under the address `name`, reading its other files from
// beside it.
bool LoadModelFile(engine::World& world, const engine::TypeRegistry& registry,
                   const std::filesystem::path& root, const std::string& name, std::string& error);

}  // namespace lumora::content_tool

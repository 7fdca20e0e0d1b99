#pragma once

#include <string>
#include <vector>

namespace lumora::engine {

class AssetDatabase;
class DataAsset;
class TypeRegistry;

// One authored file: a name for messages (its path) and its text.
struct ContentFile {
  std::string name;
  std::string text;
};

// Loads data asset files ({"type", "guid", "address", "name", "fields"}) and template files
// ({"guid", "address", "objects"}) as one batch, so that they may refer to each other. Each file
// loads whole or not at all; a file that refers to a failed one fails with it. Every field of
// every asset is set before the first asset's OnEnable runs. Returns one "file: path: reason"
// line per failed file.
std::vector<std::string> LoadAssets(const std::vector<ContentFile>& files,
                                    const TypeRegistry& registry, AssetDatabase& assets,
                                    std::vector<DataAsset*>* loaded = nullptr);

}  // namespace lumora::engine

#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset_loader.h"

namespace lumora::engine {

class AssetDatabase;
class Scene;
class TypeRegistry;

// Finds the asset or template file with this guid or address. False when no file has the
// key: the loader then reports the dangling reference where it is made.
using AssetFileSource = std::function<bool(std::string_view key, ContentFile& file)>;

// Every {"asset": "key"} in a document.
void CollectAssetKeys(const nlohmann::json& doc, std::vector<std::string>& out);
// Every template that the objects of a scene or template document instantiate.
void CollectTemplateKeys(const nlohmann::json& doc, std::vector<std::string>& out);

// Loads the assets the keys name and, transitively, every asset they refer to, taking the
// files from `source`; keys already in the database are skipped. All of them load as one
// batch (see LoadAssets). On failure `error` holds the first "file: path: reason".
bool LoadAssetClosure(std::vector<std::string> keys, const AssetFileSource& source,
                      const TypeRegistry& registry, AssetDatabase& assets, std::string& error);

// Builds a scene file given as text into `scene`, all or nothing: its objects are checked as
// the text is read, then the assets its fields refer to that are not loaded are loaded (from
// `source`), then its fields are checked and it is built. `file.name` names the file in
// messages.
bool BuildSceneText(const ContentFile& file, const AssetFileSource& source,
                    const TypeRegistry& registry, Scene& scene, std::string& error);

}  // namespace lumora::engine

#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/content_loading.h"
#include "engine/core/world.h"

namespace lumora::engine {

class TypeRegistry;

// The packaged content folder: scene files ("<path>.scene.json", loaded by path), asset and
// template files ("*.asset.json", "*.template.json", loaded by guid or address) and models
// (".glb", ".gltf", loaded by their path, e.g. "models/figure.glb", through the world's
// ModelDecoder). Loading a scene or an asset first loads the assets it refers to that are not
// loaded yet.
class PackagedContent {
 public:
  PackagedContent(std::filesystem::path root, std::shared_ptr<const TypeRegistry> registry);

  const std::filesystem::path& root() const { return root_; }
  const TypeRegistry& registry() const { return *registry_; }
  // Problems found while indexing (unreadable files, duplicate keys), "file: path: reason".
  const std::vector<std::string>& indexProblems() const { return indexProblems_; }

  // The file of a scene path ("scenes/App" -> root/scenes/App.scene.json); empty when the
  // path is not a plain relative path or no such file exists.
  std::filesystem::path ScenePath(std::string_view path) const;

  // Loads the asset with this guid or address and what it refers to. True if it is loaded.
  bool LoadAsset(AssetDatabase& assets, std::string_view key, std::string& error) const;
  // Loads every indexed asset and template file that `doc` refers to and that is not loaded
  // yet.
  bool LoadReferencedAssets(AssetDatabase& assets, const nlohmann::json& doc,
                            std::string& error) const;

  // Builds a scene file into `scene` (see World's scene providers).
  bool BuildScene(std::string_view path, Scene& scene, std::string& error) const;

  // Reads asset and template files by key (for content elsewhere that refers to packaged
  // assets); a key of a model (or a part of one) loads the model into `assets` at once, its
  // failure going to `modelError`.
  AssetFileSource Source(AssetDatabase& assets, std::string& modelError) const;

 private:
  bool LoadModel(AssetDatabase& assets, const std::string& path, std::string& error) const;

  std::filesystem::path root_;
  std::shared_ptr<const TypeRegistry> registry_;
  std::unordered_map<std::string, std::filesystem::path> byKey_;   // guid and address
  std::unordered_map<std::string, std::filesystem::path> models_;  // by relative path
  std::vector<std::string> indexProblems_;
};

// The World's scene provider for the packaged folder.
class FileSceneProvider final : public SceneProvider {
 public:
  explicit FileSceneProvider(std::shared_ptr<const PackagedContent> content)
      : content_(std::move(content)) {}
  bool Contains(std::string_view path) const override { return !content_->ScenePath(path).empty(); }
  bool Build(std::string_view path, Scene& scene, std::string& error) override {
    return content_->BuildScene(path, scene, error);
  }

 private:
  std::shared_ptr<const PackagedContent> content_;
};

// Reads a whole file; false if it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace lumora::engine

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/content_loading.h"
#include "platform/catalog/bundle_catalog.h"

namespace lumora::engine {
class AssetDatabase;
class TypeRegistry;
}  // namespace lumora::engine

namespace lumora::platform {

// Loads scenes, data assets and templates out of a catalog's bundles with the type registry,
// into the world's asset database. A scene or asset may refer by guid or address to assets of
// its own bundle or of the bundles it depends on (the catalog has them in the cache by the
// time it loads): those load first, in one batch.
class CatalogContentLoaders {
 public:
  // Sets `options.buildScene` and `options.loadAsset`. The returned loaders must be attached
  // to the catalog made with these options before its first load, to find referenced assets.
  static std::shared_ptr<CatalogContentLoaders> Install(
      BundleCatalog::Options& options, std::shared_ptr<const engine::TypeRegistry> registry,
      engine::AssetDatabase& assets);

  CatalogContentLoaders(std::shared_ptr<const engine::TypeRegistry> registry,
                        engine::AssetDatabase& assets, std::filesystem::path cacheDirectory);

  void Attach(const BundleCatalog& catalog) { catalog_ = &catalog; }

  bool BuildScene(std::string_view text, engine::Scene& scene, std::string& error);
  engine::Ref<engine::Object> LoadAsset(std::string_view bytes, const CatalogEntry& entry,
                                        std::string& error);

 private:
  engine::AssetFileSource SourceFor(const CatalogEntry& entry);

  std::shared_ptr<const engine::TypeRegistry> registry_;
  engine::AssetDatabase& assets_;
  BundleCache cache_;  // the catalog's cache folder, read only
  const BundleCatalog* catalog_ = nullptr;
};

}  // namespace lumora::platform

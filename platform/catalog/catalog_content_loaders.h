#pragma once

#include <memory>
#include <string>

#include "engine/content/content_loading.h"
#include "platform/catalog/bundle_catalog.h"

namespace lumora::engine {
class TypeRegistry;
class World;
}  // namespace lumora::engine

namespace lumora::platform {

// Loads what a catalog's bundles hold into the world's asset database: scenes, data assets and
// templates through the type registry, PNG sprites (a texture and a sprite showing all of it)
// and WAV or Ogg sounds through the world's AudioDecoder service. A scene or asset may refer
// by guid or address to assets, sprites and sounds of its own bundle or of the bundles it
// depends on: those load first. A key that is already loaded gives the asset it names.
class CatalogContentLoaders {
 public:
  // Sets `options.buildScene` and `options.loadAsset`; they stop working once the returned
  // loaders are gone.
  static std::shared_ptr<CatalogContentLoaders> Install(
      BundleCatalog::Options& options, std::shared_ptr<const engine::TypeRegistry> registry,
      engine::World& world);

  CatalogContentLoaders(std::shared_ptr<const engine::TypeRegistry> registry, engine::World& world)
      : registry_(std::move(registry)), world_(world) {}

  bool BuildScene(const CatalogEntry& entry, const BundleFiles& files, engine::Scene& scene,
                  std::string& error);
  engine::Ref<engine::Object> LoadAsset(const CatalogEntry& entry, const BundleFiles& files,
                                        std::string& error);

 private:
  // Asset and template files of the bundles the load may read, by guid or address; the
  // sprites and sounds among them it loads on the way. `mediaError` gets the first reason a
  // picture or sound did not load.
  engine::AssetFileSource SourceFor(const BundleFiles& files, std::string& mediaError);
  engine::Ref<engine::Object> LoadMedia(const CatalogEntry& entry, const BundleFiles& files,
                                        std::string& error);
  engine::Ref<engine::Object> LoadDataAsset(const CatalogEntry& entry, const BundleFiles& files,
                                            std::string& error);
  engine::Ref<engine::Object> LoadSprite(const CatalogEntry& entry, std::string_view bytes,
                                         std::string& error);
  engine::Ref<engine::Object> LoadSound(const CatalogEntry& entry, std::string_view bytes,
                                        std::string& error);

  std::shared_ptr<const engine::TypeRegistry> registry_;
  engine::World& world_;
};

}  // namespace lumora::platform

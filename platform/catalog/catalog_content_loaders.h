#pragma once

#include <memory>
#include <string>

#include "engine/content/content_loading.h"
#include "platform/catalog/bundle_catalog.h"

namespace lumora::engine {
class PackagedContent;
class TypeRegistry;
class World;
}  // namespace lumora::engine

namespace lumora::platform {

// Loads what a catalog's bundles hold into the world's asset database: scenes, data assets and
// templates through the type registry, PNG sprites (a texture and a sprite showing all of it),
// WAV or Ogg sounds through the world's AudioDecoder service and glTF models through its
// ModelDecoder service (a .gltf reads its other files from beside it in its bundle). A scene or
// asset may refer by guid or address to assets, sprites, sounds and models of its own bundle or
// of the bundles it depends on, and to the packaged assets (loaded when first named, as the
// packaged scenes load them): those load first, in one batch. A key that is already loaded
// gives the asset it names.
class CatalogContentLoaders {
 public:
  // Sets `options.buildScene` and `options.loadAsset`; they stop working once the returned
  // loaders are gone. Without `packaged` only the bundles' files and what is loaded already
  // can be referred to.
  static std::shared_ptr<CatalogContentLoaders> Install(
      BundleCatalog::Options& options, std::shared_ptr<const engine::TypeRegistry> registry,
      engine::World& world, std::shared_ptr<const engine::PackagedContent> packaged = nullptr);

  CatalogContentLoaders(std::shared_ptr<const engine::TypeRegistry> registry, engine::World& world,
                        std::shared_ptr<const engine::PackagedContent> packaged = nullptr)
      : registry_(std::move(registry)), world_(world), packaged_(std::move(packaged)) {}

  bool BuildScene(const CatalogEntry& entry, const BundleFiles& files, engine::Scene& scene,
                  std::string& error);
  engine::Ref<engine::Object> LoadAsset(const CatalogEntry& entry, const BundleFiles& files,
                                        std::string& error);

 private:
  // What the entry's guid or address names already, if anything.
  engine::DataAsset* FindLoaded(const CatalogEntry& entry) const;
  engine::Ref<engine::Object> LoadDataAsset(const CatalogEntry& entry, const BundleFiles& files,
                                            std::string& error);
  engine::Ref<engine::Object> LoadSprite(const CatalogEntry& entry, std::string_view bytes,
                                         std::string& error);
  engine::Ref<engine::Object> LoadSound(const CatalogEntry& entry, std::string_view bytes,
                                        std::string& error);
  engine::Ref<engine::Object> LoadModel(const CatalogEntry& entry, const BundleFiles& files,
                                        std::string& error);
  // A sprite or a sound entry, decoded (or the asset its key names already).
  engine::Ref<engine::Object> LoadMedia(const CatalogEntry& entry, const BundleFiles& files,
                                        std::string& error);
  // The asset and template files of the bundles, then of the packaged folder, by key. A key of
  // a sprite, a sound or a model (or of a part of one) decodes it at once; the first failure
  // goes to `mediaError`.
  engine::AssetFileSource SourceFor(const BundleFiles& files, std::string& mediaError);

  std::shared_ptr<const engine::TypeRegistry> registry_;
  engine::World& world_;
  std::shared_ptr<const engine::PackagedContent> packaged_;
};

}  // namespace lumora::platform

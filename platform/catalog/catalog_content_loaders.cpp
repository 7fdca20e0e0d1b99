#include "platform/catalog/catalog_content_loaders.h"

#include <algorithm>
#include <map>

#include "engine/content/content_loading.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/scene.h"

namespace lumora::platform {

std::shared_ptr<CatalogContentLoaders> CatalogContentLoaders::Install(
    BundleCatalog::Options& options, std::shared_ptr<const engine::TypeRegistry> registry,
    engine::AssetDatabase& assets) {
  auto loaders =
      std::make_shared<CatalogContentLoaders>(std::move(registry), assets, options.cacheDirectory);
  std::weak_ptr<CatalogContentLoaders> weak = loaders;
  options.buildScene = [weak](std::string_view text, engine::Scene& scene, std::string& error) {
    auto self = weak.lock();
    if (!self) return error = "the content loaders are gone", false;
    return self->BuildScene(text, scene, error);
  };
  options.loadAsset = [weak](std::string_view bytes, const CatalogEntry& entry,
                             std::string& error) -> engine::Ref<engine::Object> {
    auto self = weak.lock();
    if (!self) return error = "the content loaders are gone", nullptr;
    return self->LoadAsset(bytes, entry, error);
  };
  return loaders;
}

CatalogContentLoaders::CatalogContentLoaders(std::shared_ptr<const engine::TypeRegistry> registry,
                                             engine::AssetDatabase& assets,
                                             std::filesystem::path cacheDirectory)
    : registry_(std::move(registry)), assets_(assets), cache_(std::move(cacheDirectory)) {}

// Asset and template files of the entry's bundle and its dependencies, by guid or address.
engine::AssetFileSource CatalogContentLoaders::SourceFor(const CatalogEntry& entry) {
  const CatalogFile* catalog = catalog_ ? catalog_->catalog() : nullptr;
  if (!catalog) return {};
  const std::string key = entry.address.empty() ? entry.guid : entry.address;
  std::vector<std::string> bundles;
  for (const CatalogBundle* b : catalog->BundlesFor(key)) bundles.push_back(b->id);
  // Bundles are opened once per load, when a key first needs them.
  auto open = std::make_shared<std::map<std::string, std::optional<BundleFile>>>();
  return [this, catalog, bundles, open](std::string_view key, engine::ContentFile& file) {
    const CatalogEntry* found = catalog->FindEntry(key);
    if (!found || (found->type != "asset" && found->type != "template") ||
        std::find(bundles.begin(), bundles.end(), found->bundle) == bundles.end()) {
      return false;
    }
    auto [it, inserted] = open->try_emplace(found->bundle);
    if (inserted) {
      const CatalogBundle* bundle = catalog->FindBundle(found->bundle);
      std::string error;
      if (auto bytes = bundle ? cache_.Read(*bundle) : std::nullopt) {
        it->second = BundleFile::Parse(std::move(*bytes), error);
      }
    }
    file.name = found->bundle + ":" + found->path;
    const auto text = it->second ? it->second->Read(found->path) : std::nullopt;
    // A file that cannot be read reads as empty, which the loader reports as broken.
    file.text = text ? std::string(*text) : std::string();
    return true;
  };
}

bool CatalogContentLoaders::BuildScene(std::string_view text, engine::Scene& scene,
                                       std::string& error) {
  // The catalog stages a scene under its entry's path.
  const CatalogFile* catalog = catalog_ ? catalog_->catalog() : nullptr;
  const CatalogEntry* entry = nullptr;
  if (catalog) {
    for (const CatalogEntry& e : catalog->entries()) {
      if (e.type == "scene" && e.path == scene.path()) {
        entry = &e;
        break;
      }
    }
  }
  const std::string name = entry ? entry->bundle + ":" + entry->path : scene.path();
  return engine::BuildSceneText({name, std::string(text)},
                                entry ? SourceFor(*entry) : engine::AssetFileSource{}, *registry_,
                                scene, error);
}

engine::Ref<engine::Object> CatalogContentLoaders::LoadAsset(std::string_view bytes,
                                                             const CatalogEntry& entry,
                                                             std::string& error) {
  if (entry.type != "asset" && entry.type != "template") {
    error = "no loader for " + entry.type + " entries";
    return nullptr;
  }
  for (const std::string* key : {&entry.guid, &entry.address}) {
    if (key->empty()) continue;
    if (engine::DataAsset* loaded = assets_.Find(*key)) return engine::Ref<engine::Object>(loaded);
  }
  const std::string name = entry.bundle + ":" + entry.path;
  engine::AssetFileSource inBundles = SourceFor(entry);
  // The entry's own file comes from the bytes the catalog read; the rest from its bundles.
  engine::AssetFileSource source = [&](std::string_view key, engine::ContentFile& file) {
    if (key == entry.guid || key == entry.address) {
      file = {name, std::string(bytes)};
      return true;
    }
    return inBundles && inBundles(key, file);
  };
  const std::string& key = entry.address.empty() ? entry.guid : entry.address;
  if (!engine::LoadAssetClosure({key}, source, *registry_, assets_, error)) return nullptr;
  engine::DataAsset* loaded = assets_.Find(key);
  if (!loaded) {
    error = name + ": $: the file does not declare '" + key + "'";
    return nullptr;
  }
  return engine::Ref<engine::Object>(loaded);
}

}  // namespace lumora::platform

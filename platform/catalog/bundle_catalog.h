#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalog/catalog.h"
#include "platform/catalog/bundle_cache.h"
#include "platform/catalog/bundle_file.h"
#include "platform/catalog/bundle_files.h"
#include "platform/catalog/catalog_file.h"
#include "platform/catalog/fetcher.h"

namespace lumora::platform {

// The catalog over bundle files: fetches the catalog JSON (keeping a last-good copy for when
// it cannot be fetched), downloads bundles into a verified cache, and loads scenes and
// assets out of them through the content loaders it is given.
class BundleCatalog final : public engine::Catalog {
 public:
  struct Options {
    std::string catalogUrl;
    std::filesystem::path cacheDirectory;
    std::filesystem::path lastGoodCatalog;
    // file: URLs are fetched only below this folder (empty: no file: URLs at all).
    std::filesystem::path contentRoot;
    // Fills a scene from the scene entry's file; `files` holds it and the files of the
    // bundles its bundle depends on.
    std::function<bool(const CatalogEntry& entry, const BundleFiles& files, engine::Scene& scene,
                       std::string& error)>
        buildScene;
    // Makes the asset (data asset, sprite, sound...) an entry names, reading like buildScene.
    std::function<engine::Ref<engine::Object>(const CatalogEntry& entry, const BundleFiles& files,
                                              std::string& error)>
        loadAsset;
  };

  BundleCatalog(engine::World& world, std::shared_ptr<Fetcher> fetcher, Options options);
  ~BundleCatalog() override;

  // Fetches the catalog; every request waits for it. Called by the first request if not
  // before. Succeeds with the remote catalog or, failing that, the last good one.
  std::shared_ptr<engine::CatalogOperation> Initialize();
  const CatalogFile* catalog() const { return catalog_ ? &*catalog_ : nullptr; }
  bool usingLastGoodCatalog() const { return usingLastGood_; }

  std::shared_ptr<engine::SizeOperation> GetDownloadSize(const std::string& key) override;
  std::shared_ptr<engine::CatalogOperation> DownloadDependencies(const std::string& key) override;
  std::shared_ptr<engine::SceneOperation> LoadScene(const std::string& key,
                                                    engine::LoadSceneMode mode) override;
  std::shared_ptr<engine::AssetOperation> LoadAsset(const std::string& key) override;
  std::shared_ptr<engine::CatalogOperation> UnloadScene(engine::Scene& scene) override;
  bool ClearCache() override;
  void SetInternalIdTransform(engine::InternalIdTransform transform) override {
    transform_ = std::move(transform);
  }

  // Advances everything in flight; hooked into the frame's poll step.
  void Poll();

 private:
  struct Request;
  struct Download;
  class Provider;

  std::shared_ptr<Request> Enqueue(std::shared_ptr<engine::CatalogOperation> op, int kind,
                                   std::string key, engine::LoadSceneMode mode = {});
  void PollCatalog();
  bool Advance(Request& request);
  bool AdvanceDownload(Request& request);
  bool StartDownload(Request& request);
  const BundleFile* OpenBundle(const CatalogBundle& bundle, std::string& error);
  std::optional<BundleFiles> OpenAll(const Request& request, std::string& error);
  std::string UrlFor(const CatalogBundle& bundle) const;
  bool Allowed(const std::string& url, std::string& why) const;
  void Fail(Request& request, std::string error);

  engine::World& world_;
  std::shared_ptr<Fetcher> fetcher_;
  Options options_;
  BundleCache cache_;
  engine::InternalIdTransform transform_;
  engine::World::HookId hook_ = 0;
  std::shared_ptr<Provider> provider_;

  std::shared_ptr<engine::CatalogOperation> init_;
  std::shared_ptr<Fetch> catalogFetch_;
  std::optional<CatalogFile> catalog_;
  bool usingLastGood_ = false;

  std::vector<std::shared_ptr<Request>> requests_;
  std::map<std::string, BundleFile> open_;  // by bundle id
  struct Loaded {
    engine::Ref<engine::Scene> scene;
    engine::Ref<engine::Object> asset;
  };
  std::vector<Loaded> loaded_;  // what keeps bundles open
};

}  // namespace lumora::platform

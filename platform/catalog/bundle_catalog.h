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
// assets out of them through the content loaders it is given. What comes from the network is
// bounded: the catalog's size and shape (CatalogLimits), each bundle's body (its announced
// size), and the transfers running at once.
class BundleCatalog final : public engine::Catalog {
 public:
  struct Options {
    std::string catalogUrl;
    std::filesystem::path cacheDirectory;
    std::filesystem::path lastGoodCatalog;
    // file: URLs are fetched only below this folder (empty: no file: URLs at all); a URL is
    // decoded and its path resolved (.., symlinks) before it is compared with the folder's.
    std::filesystem::path contentRoot;
    CatalogLimits catalogLimits;
    // Bundle transfers running at once, over all requests; the rest wait their turn.
    std::size_t maxConcurrentDownloads = 6;
    // Bundles larger than this are received into a temporary file in the cache folder
    // instead of memory.
    std::int64_t streamToFileAbove = 4 << 20;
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
  void StartWaitingDownloads(Request& request);
  std::string UrlFor(const CatalogBundle& bundle) const;
  // The URL to fetch for `url` (a file: URL becomes the one of its resolved path), or nullopt
  // with the reason when it may not be fetched.
  std::optional<std::string> Admit(const std::string& url, std::string& why) const;
  void KeepAsLastGood();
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
  // The fetched catalog's text, kept as the last good one once a request has used it.
  std::string unprovenCatalog_;
  std::size_t downloadsRunning_ = 0;
  std::uint64_t bodyFileSerial_ = 0;  // body files of one bundle in two requests stay apart

  std::vector<std::shared_ptr<Request>> requests_;
  std::map<std::string, BundleFile> open_;  // by bundle id
  struct Loaded {
    engine::Ref<engine::Scene> scene;
    engine::Ref<engine::Object> asset;
  };
  std::vector<Loaded> loaded_;  // what keeps bundles open
};

}  // namespace lumora::platform

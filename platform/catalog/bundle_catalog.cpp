#include "platform/catalog/bundle_catalog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "platform/crypto/sha256.h"
#include "platform/files/atomic_file.h"

namespace lumora::platform {

namespace fs = std::filesystem;
using engine::CatalogOperation;
using engine::Ref;

namespace {

enum Kind { kSize, kDownload, kScene, kAsset, kUnload };

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Scene files taken out of bundles, waiting for the world to build them.
class BundleCatalog::Provider final : public engine::SceneProvider {
 public:
  explicit Provider(BundleCatalog& owner) : owner_(owner) {}
  bool Contains(std::string_view path) const override {
    return staged_.count(std::string(path)) > 0;
  }
  bool Build(std::string_view path, engine::Scene& scene, std::string& error) override {
    auto it = staged_.find(std::string(path));
    if (it == staged_.end()) return error = "scene is no longer staged", false;
    if (!owner_.options_.buildScene) return error = "no scene loader is configured", false;
    return owner_.options_.buildScene(it->second, scene, error);
  }
  void Stage(const std::string& path, std::string text) { staged_[path] = std::move(text); }
  void Unstage(const std::string& path) { staged_.erase(path); }

 private:
  BundleCatalog& owner_;
  std::map<std::string, std::string> staged_;
};

struct BundleCatalog::Download {
  const CatalogBundle* bundle = nullptr;
  std::shared_ptr<Fetch> fetch;
  bool finished = false;
  // Hashed as it arrives, so checking a finished download costs nothing extra.
  std::unique_ptr<Sha256> hash = std::make_unique<Sha256>();
  std::size_t hashed = 0;

  void HashArrived() {
    const std::string_view body = fetch->bodySoFar();
    if (body.size() > hashed) {
      hash->Update(body.substr(hashed));
      hashed = body.size();
    }
  }
};

struct BundleCatalog::Request {
  int kind = kSize;
  std::string key;
  engine::LoadSceneMode mode = engine::LoadSceneMode::Additive;
  std::shared_ptr<CatalogOperation> op;
  long long frame = 0;
  enum class Stage { WaitCatalog, Downloading, Loading } stage = Stage::WaitCatalog;
  std::vector<const CatalogBundle*> bundles;
  std::vector<Download> downloads;
  std::int64_t total = 0;
  const CatalogEntry* entry = nullptr;
  std::string scenePath;
  std::shared_ptr<engine::AsyncOperation> worldOp;
  Ref<engine::Scene> target;
};

BundleCatalog::BundleCatalog(engine::World& world, std::shared_ptr<Fetcher> fetcher,
                             Options options)
    : world_(world),
      fetcher_(std::move(fetcher)),
      options_(std::move(options)),
      cache_(options_.cacheDirectory),
      provider_(std::make_shared<Provider>(*this)) {
  world_.AddSceneProvider(provider_);
  hook_ = world_.AddFrameHook(engine::FrameStage::Poll, [this] { Poll(); });
}

BundleCatalog::~BundleCatalog() {
  world_.RemoveFrameHook(hook_);
  world_.RemoveSceneProvider(provider_.get());
}

std::shared_ptr<CatalogOperation> BundleCatalog::Initialize() {
  if (init_) return init_;
  init_ = std::make_shared<CatalogOperation>();
  std::string url = options_.catalogUrl;
  if (transform_) url = transform_({engine::ResourceLocation::Kind::Catalog, url});
  std::string why;
  if (Allowed(url, why)) {
    catalogFetch_ = fetcher_->Get(url);
  } else {
    world_.log().Error("Catalog URL refused: " + why);
  }
  return init_;
}

void BundleCatalog::PollCatalog() {
  if (!init_ || init_->isDone()) return;
  std::string error = "catalog URL refused";
  if (catalogFetch_) {
    if (!catalogFetch_->done()) return;
    if (catalogFetch_->ok()) {
      const std::string body = catalogFetch_->TakeBody();
      if (auto parsed = CatalogFile::Parse(body, error)) {
        catalog_ = std::move(parsed);
        std::string writeError;
        if (!options_.lastGoodCatalog.empty() &&
            !WriteFileAtomically(options_.lastGoodCatalog, body, writeError)) {
          world_.log().Warning("The catalog could not be kept for later runs: " + writeError);
        }
        init_->Succeed();
        return;
      }
      error = "catalog is broken: " + error;
    } else {
      error = "catalog could not be fetched: " + catalogFetch_->error();
    }
  }
  if (!options_.lastGoodCatalog.empty()) {
    if (auto text = ReadFile(options_.lastGoodCatalog)) {
      std::string lastError;
      if (auto parsed = CatalogFile::Parse(*text, lastError)) {
        world_.log().Warning(error + "; using the last good catalog");
        catalog_ = std::move(parsed);
        usingLastGood_ = true;
        init_->Succeed();
        return;
      }
    }
  }
  world_.log().Error(error);
  init_->Fail(error);
}

std::shared_ptr<BundleCatalog::Request> BundleCatalog::Enqueue(std::shared_ptr<CatalogOperation> op,
                                                               int kind, std::string key,
                                                               engine::LoadSceneMode mode) {
  Initialize();
  auto request = std::make_shared<Request>();
  request->kind = kind;
  request->key = std::move(key);
  request->mode = mode;
  request->op = std::move(op);
  request->frame = world_.time().frameCount;
  requests_.push_back(request);
  return request;
}

std::shared_ptr<engine::SizeOperation> BundleCatalog::GetDownloadSize(const std::string& key) {
  auto op = std::make_shared<engine::SizeOperation>();
  op->result = -1;
  Enqueue(op, kSize, key);
  return op;
}

std::shared_ptr<CatalogOperation> BundleCatalog::DownloadDependencies(const std::string& key) {
  auto op = std::make_shared<CatalogOperation>();
  Enqueue(op, kDownload, key);
  return op;
}

std::shared_ptr<engine::SceneOperation> BundleCatalog::LoadScene(const std::string& key,
                                                                 engine::LoadSceneMode mode) {
  auto op = std::make_shared<engine::SceneOperation>();
  Enqueue(op, kScene, key, mode);
  return op;
}

std::shared_ptr<engine::AssetOperation> BundleCatalog::LoadAsset(const std::string& key) {
  auto op = std::make_shared<engine::AssetOperation>();
  Enqueue(op, kAsset, key);
  return op;
}

std::shared_ptr<CatalogOperation> BundleCatalog::UnloadScene(engine::Scene& scene) {
  auto op = std::make_shared<CatalogOperation>();
  auto request = Enqueue(op, kUnload, scene.path());
  request->target = Ref<engine::Scene>(scene);
  return op;
}

bool BundleCatalog::ClearCache() {
  std::erase_if(loaded_, [](const Loaded& l) { return !l.scene && !l.asset; });
  const bool downloading = std::any_of(requests_.begin(), requests_.end(), [](const auto& r) {
    return r->stage != Request::Stage::WaitCatalog;
  });
  if (!loaded_.empty() || downloading) return false;
  open_.clear();
  cache_.Clear();
  return true;
}

void BundleCatalog::Poll() {
  PollCatalog();
  // Requests may finish and their handlers may make new requests: work on a snapshot.
  const auto snapshot = requests_;
  for (const auto& request : snapshot) {
    if (request->frame >= world_.time().frameCount) continue;  // never in the requesting frame
    if (Advance(*request)) {
      std::erase(requests_, request);
    }
  }
}

void BundleCatalog::Fail(Request& request, std::string error) {
  world_.log().Error("Catalog request for '" + request.key + "' failed: " + error);
  request.op->Fail(std::move(error));
}

// Returns true when the request has finished.
bool BundleCatalog::Advance(Request& request) {
  if (request.stage == Request::Stage::WaitCatalog) {
    if (!init_->isDone()) return false;
    if (!init_->succeeded()) {
      Fail(request, init_->error());
      return true;
    }
    if (request.kind == kUnload) {
      engine::Scene* scene = request.target.Get();
      if (!scene) {
        Fail(request, "scene is not loaded");
        return true;
      }
      request.worldOp = world_.UnloadSceneAsync(*scene);
      request.stage = Request::Stage::Loading;
      return false;
    }
    if (!request.key.empty()) request.bundles = catalog_->BundlesFor(request.key);
    if (request.bundles.empty()) {
      Fail(request, "no catalog entry has the key '" + request.key + "'");
      return true;
    }
    if (request.kind == kSize) {
      std::int64_t missing = 0;
      for (const CatalogBundle* b : request.bundles) {
        if (!cache_.IsCached(*b)) missing += b->size;
      }
      static_cast<engine::SizeOperation&>(*request.op).result = missing;
      request.op->Succeed();
      return true;
    }
    if (request.kind == kScene || request.kind == kAsset) {
      request.entry = catalog_->FindEntry(request.key);
      if (!request.entry) {
        Fail(request, "'" + request.key + "' does not name one scene or asset");
        return true;
      }
      if (request.kind == kScene && request.entry->type != "scene") {
        Fail(request, "'" + request.key + "' is not a scene");
        return true;
      }
    }
    if (!StartDownload(request)) return true;
    request.stage = Request::Stage::Downloading;
  }

  if (request.stage == Request::Stage::Downloading) {
    if (!AdvanceDownload(request)) return request.op->isDone();
    if (request.kind == kDownload) {
      request.op->Succeed();
      return true;
    }
    std::string error;
    const BundleFile* bundle = OpenBundle(*catalog_->FindBundle(request.entry->bundle), error);
    const auto bytes = bundle ? bundle->Read(request.entry->path) : std::nullopt;
    if (!bytes) {
      Fail(request, bundle ? "bundle '" + request.entry->bundle + "' has no file '" +
                                 request.entry->path + "'"
                           : error);
      return true;
    }
    if (request.kind == kAsset) {
      if (!options_.loadAsset) {
        Fail(request, "no asset loader is configured");
        return true;
      }
      Ref<engine::Object> asset = options_.loadAsset(*bytes, *request.entry, error);
      if (!asset) {
        Fail(request, error.empty() ? "asset could not be loaded" : error);
        return true;
      }
      static_cast<engine::AssetOperation&>(*request.op).result = asset;
      loaded_.push_back({{}, asset});
      request.op->Succeed();
      return true;
    }
    request.scenePath = request.entry->path;
    provider_->Stage(request.scenePath, std::string(*bytes));
    request.worldOp = world_.LoadSceneAsync(request.scenePath, request.mode);
    request.stage = Request::Stage::Loading;
    return false;
  }

  // Loading: wait for the world's scene operation.
  if (!request.worldOp->isDone()) return false;
  if (request.kind == kUnload) {
    if (request.worldOp->succeeded()) {
      request.op->Succeed();
    } else {
      Fail(request, request.worldOp->error());
    }
    return true;
  }
  provider_->Unstage(request.scenePath);
  if (!request.worldOp->succeeded()) {
    Fail(request, request.worldOp->error());
    return true;
  }
  Ref<engine::Scene> scene(world_.GetSceneByPath(request.scenePath));
  static_cast<engine::SceneOperation&>(*request.op).result = scene;
  loaded_.push_back({scene, {}});
  request.op->Succeed();
  return true;
}

bool BundleCatalog::StartDownload(Request& request) {
  request.total = 0;
  for (const CatalogBundle* b : request.bundles) {
    if (cache_.IsCached(*b)) continue;
    const std::string url = UrlFor(*b);
    std::string why;
    if (!Allowed(url, why)) {
      Fail(request, "bundle '" + b->id + "': " + why);
      return false;
    }
    request.downloads.push_back({b, fetcher_->Get(url), false});
    request.total += b->size;
  }
  request.op->ReportDownload(0, request.total);
  return true;
}

// True once every download has finished and been stored; on a failure the request fails.
bool BundleCatalog::AdvanceDownload(Request& request) {
  std::int64_t received = 0;
  bool all = true;
  for (Download& d : request.downloads) {
    if (d.finished) {
      received += d.bundle->size;
      continue;
    }
    d.HashArrived();
    if (!d.fetch->done()) {
      received += std::min<std::int64_t>(d.fetch->bytesReceived(), d.bundle->size);
      all = false;
      continue;
    }
    if (!d.fetch->ok()) {
      Fail(request, "bundle '" + d.bundle->id + "' could not be downloaded: " + d.fetch->error());
      return false;
    }
    std::string error;
    if (!cache_.StoreHashed(*d.bundle, d.fetch->TakeBody(), d.hash->FinishHex(), error)) {
      Fail(request, error);
      return false;
    }
    d.finished = true;
    d.fetch.reset();
    received += d.bundle->size;
  }
  request.op->ReportDownload(received, request.total);
  return all;
}

const BundleFile* BundleCatalog::OpenBundle(const CatalogBundle& bundle, std::string& error) {
  if (auto it = open_.find(bundle.id); it != open_.end()) return &it->second;
  auto bytes = cache_.Read(bundle);
  if (!bytes) {
    error = "bundle '" + bundle.id + "' is not in the cache";
    return nullptr;
  }
  auto parsed = BundleFile::Parse(std::move(*bytes), error);
  if (!parsed) {
    error = "bundle '" + bundle.id + "' is damaged: " + error;
    return nullptr;
  }
  return &open_.emplace(bundle.id, std::move(*parsed)).first->second;
}

std::string BundleCatalog::UrlFor(const CatalogBundle& bundle) const {
  const std::string url = ResolveUrl(options_.catalogUrl, bundle.url);
  return transform_ ? transform_({engine::ResourceLocation::Kind::Bundle, url}) : url;
}

bool BundleCatalog::Allowed(const std::string& url, std::string& why) const {
  if (StartsWith(url, "https://") || StartsWith(url, "http://")) return true;
  if (StartsWith(url, "file://")) {
    if (options_.contentRoot.empty()) {
      why = "file URLs are not allowed";
      return false;
    }
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(fs::path(url.substr(7)), ec);
    const fs::path root = fs::weakly_canonical(options_.contentRoot, ec);
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || rootEnd != root.end()) {
      why = "'" + url + "' is outside the content folder";
      return false;
    }
    return true;
  }
  why = "'" + url + "' is not an http, https or file URL";
  return false;
}

}  // namespace lumora::platform

#include "platform/catalog/bundle_catalog.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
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

// Scene entries taken out of bundles, waiting for the world to build them. They are staged
// by bundle and path, so scenes at the same path in two bundles never stand in for each other.
class BundleCatalog::Provider final : public engine::SceneProvider {
 public:
  explicit Provider(BundleCatalog& owner) : owner_(owner) {}
  static std::string PathOf(const CatalogEntry& entry) { return entry.bundle + "/" + entry.path; }

  bool Contains(std::string_view path) const override {
    return staged_.count(std::string(path)) > 0;
  }
  bool Build(std::string_view path, engine::Scene& scene, std::string& error) override {
    auto it = staged_.find(std::string(path));
    if (it == staged_.end()) return error = "scene is no longer staged", false;
    if (!owner_.options_.buildScene) return error = "no scene loader is configured", false;
    return owner_.options_.buildScene(*it->second.entry, it->second.files, scene, error);
  }
  // Requests for the same scene share its staging; the last one to finish removes it.
  void Stage(const std::string& path, const CatalogEntry& entry, BundleFiles files) {
    ++staged_.try_emplace(path, Staged{&entry, std::move(files), 0}).first->second.users;
  }
  void Unstage(const std::string& path) {
    auto it = staged_.find(path);
    if (it != staged_.end() && --it->second.users == 0) staged_.erase(it);
  }

 private:
  struct Staged {
    const CatalogEntry* entry;
    BundleFiles files;
    int users;
  };
  BundleCatalog& owner_;
  std::map<std::string, Staged> staged_;
};

struct BundleCatalog::Download {
  const CatalogBundle* bundle = nullptr;
  std::shared_ptr<Fetch> fetch;
  bool finished = false;
  // Checking (size, SHA-256) and writing a finished download run on a worker thread, so the
  // main thread goes on receiving the others; the result is picked up in a later poll.
  std::future<std::string> stored;  // the error, empty on success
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
    std::optional<BundleFiles> files = OpenAll(request, error);
    if (!files) {
      Fail(request, error);
      return true;
    }
    if (!files->Read(*request.entry)) {
      Fail(request,
           "bundle '" + request.entry->bundle + "' has no file '" + request.entry->path + "'");
      return true;
    }
    if (request.kind == kAsset) {
      if (!options_.loadAsset) {
        Fail(request, "no asset loader is configured");
        return true;
      }
      Ref<engine::Object> asset = options_.loadAsset(*request.entry, *files, error);
      if (!asset) {
        Fail(request, error.empty() ? "asset could not be loaded" : error);
        return true;
      }
      static_cast<engine::AssetOperation&>(*request.op).result = asset;
      loaded_.push_back({{}, asset});
      request.op->Succeed();
      return true;
    }
    request.scenePath = Provider::PathOf(*request.entry);
    provider_->Stage(request.scenePath, *request.entry, std::move(*files));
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
    Download download;
    download.bundle = b;
    download.fetch = fetcher_->Get(url);
    request.downloads.push_back(std::move(download));
    request.total += b->size;
  }
  request.op->ReportDownload(0, request.total);
  return true;
}

// True once every download has finished and been stored; on a failure the request fails.
bool BundleCatalog::AdvanceDownload(Request& request) {
  // Each finished download is checked and written on a worker while the others still arrive.
  bool receiving = false;
  for (Download& d : request.downloads) {
    if (d.finished || d.stored.valid()) continue;
    if (!d.fetch->done()) {
      receiving = true;
      continue;
    }
    if (!d.fetch->ok()) {
      Fail(request, "bundle '" + d.bundle->id + "' could not be downloaded: " + d.fetch->error());
      return false;
    }
    d.stored = std::async(std::launch::async, [bundle = *d.bundle, body = d.fetch->TakeBody(),
                                               directory = cache_.directory()] {
      std::string error;
      BundleCache::CheckAndWrite(bundle, body, directory, error);
      return error;
    });
  }
  // With nothing left to receive, this poll waits for the last checks, so the request ends in
  // the frame its last byte arrived (and tests see the same frames every run).
  if (!receiving) {
    for (Download& d : request.downloads) {
      if (d.stored.valid()) d.stored.wait();
    }
  }
  std::int64_t received = 0;
  bool all = true;
  for (Download& d : request.downloads) {
    if (!d.finished && d.stored.valid() &&
        d.stored.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      if (std::string error = d.stored.get(); !error.empty()) {
        Fail(request, error);
        return false;
      }
      cache_.MarkVerified(*d.bundle);
      d.finished = true;
      d.fetch.reset();
    }
    if (d.finished || d.stored.valid()) {
      received += d.bundle->size;
    } else {
      received += std::min<std::int64_t>(d.fetch->bytesReceived(), d.bundle->size);
    }
    all = all && d.finished;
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

// Every bundle the request needs, opened, as the view its loader reads through.
std::optional<BundleFiles> BundleCatalog::OpenAll(const Request& request, std::string& error) {
  std::map<std::string, const BundleFile*, std::less<>> open;
  for (const CatalogBundle* b : request.bundles) {
    const BundleFile* file = OpenBundle(*b, error);
    if (!file) return std::nullopt;
    open.emplace(b->id, file);
  }
  return BundleFiles(*catalog_, std::move(open));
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

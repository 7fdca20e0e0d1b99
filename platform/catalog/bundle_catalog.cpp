#include "platform/catalog/bundle_catalog.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "platform/files/atomic_file.h"
#include "platform/web/percent_decode.h"

namespace lumora::platform {

namespace fs = std::filesystem;
using engine::CatalogOperation;
using engine::Ref;

namespace {

enum Kind { kSize, kDownload, kScene, kAsset, kUnload };

// The file, unless it is larger than `maxBytes` (a last-good catalog passes the same limits
// as a fetched one, without being read whole first).
std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The path of a file: URL as libcurl reads it: "file://" with an empty or "localhost" host,
// percent escapes decoded. Nullopt for anything else, and for an escaped NUL or slash (a
// decoded "/" could hide a segment boundary from the check).
std::optional<std::string> FileUrlPath(std::string_view url) {
  std::string_view rest = url.substr(7);
  if (StartsWith(rest, "localhost/")) rest.remove_prefix(9);
  if (!StartsWith(rest, "/") || rest.find_first_of("?#") != std::string_view::npos) {
    return std::nullopt;
  }
  for (const std::string_view slash : {"%2f", "%2F"}) {
    if (rest.find(slash) != std::string_view::npos) return std::nullopt;
  }
  return PercentDecode(rest);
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
  std::string url;
  std::shared_ptr<Fetch> fetch;  // null while waiting for a free transfer
  fs::path bodyFile;             // where a large body is received; empty: in memory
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
  if (auto admitted = Admit(url, why)) {
    catalogFetch_ = fetcher_->Get(*admitted, {options_.catalogLimits.maxBytes, {}});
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
      std::string body = catalogFetch_->TakeBody();
      if (auto parsed = CatalogFile::Parse(body, error, options_.catalogLimits)) {
        catalog_ = std::move(parsed);
        // Kept for later runs only once a request has used it (KeepAsLastGood): a catalog that
        // parses but breaks the app must not replace the one that worked.
        unprovenCatalog_ = std::move(body);
        catalogFetch_.reset();
        init_->Succeed();
        return;
      }
      error = "catalog is broken: " + error;
    } else {
      error = "catalog could not be fetched: " + catalogFetch_->error();
    }
  }
  if (!options_.lastGoodCatalog.empty()) {
    if (auto text = ReadFile(options_.lastGoodCatalog, options_.catalogLimits.maxBytes)) {
      std::string lastError;
      if (auto parsed = CatalogFile::Parse(*text, lastError, options_.catalogLimits)) {
        world_.log().Warning(error + "; using the last good catalog");
        catalog_ = std::move(parsed);
        usingLastGood_ = true;
        init_->Succeed();
        return;
      }
    }
  }
  catalogFetch_.reset();
  world_.log().Error(error);
  init_->Fail(error);
}

void BundleCatalog::KeepAsLastGood() {
  if (unprovenCatalog_.empty()) return;
  const std::string text = std::move(unprovenCatalog_);
  unprovenCatalog_.clear();
  std::string writeError;
  if (!options_.lastGoodCatalog.empty() &&
      !WriteFileAtomically(options_.lastGoodCatalog, text, writeError)) {
    world_.log().Warning("The catalog could not be kept for later runs: " + writeError);
  }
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
      for (Download& d : request->downloads) {
        if (d.fetch && !d.finished) --downloadsRunning_;
        d.fetch.reset();
        // A failed request leaves no partial body behind.
        if (!d.finished && !d.bodyFile.empty()) {
          if (d.stored.valid()) d.stored.wait();
          std::error_code ec;
          fs::remove(d.bodyFile, ec);
        }
      }
      if (request->op->succeeded() && request->kind != kUnload) KeepAsLastGood();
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
    std::string why;
    const auto url = Admit(UrlFor(*b), why);
    if (!url) {
      Fail(request, "bundle '" + b->id + "': " + why);
      return false;
    }
    Download download;
    download.bundle = b;
    download.url = *url;
    if (b->size > options_.streamToFileAbove) {
      download.bodyFile = cache_.directory() /
                          ("." + b->sha256 + "-" + std::to_string(++bodyFileSerial_) + ".download");
    }
    request.downloads.push_back(std::move(download));
    request.total += b->size;
  }
  StartWaitingDownloads(request);
  request.op->ReportDownload(0, request.total);
  return true;
}

void BundleCatalog::StartWaitingDownloads(Request& request) {
  for (Download& d : request.downloads) {
    if (downloadsRunning_ >= std::max<std::size_t>(1, options_.maxConcurrentDownloads)) return;
    if (d.fetch || d.finished || d.stored.valid()) continue;
    // A bundle's body may not pass the size the catalog gives it.
    d.fetch = fetcher_->Get(d.url, {static_cast<std::uint64_t>(d.bundle->size), d.bodyFile});
    ++downloadsRunning_;
  }
}

// True once every download has finished and been stored; on a failure the request fails.
bool BundleCatalog::AdvanceDownload(Request& request) {
  // Each finished download is checked and written on a worker while the others still arrive.
  StartWaitingDownloads(request);
  bool receiving = false;
  for (Download& d : request.downloads) {
    if (d.finished || d.stored.valid()) continue;
    if (!d.fetch || !d.fetch->done()) {
      receiving = true;
      continue;
    }
    if (!d.fetch->ok()) {
      Fail(request, "bundle '" + d.bundle->id + "' could not be downloaded: " + d.fetch->error());
      return false;
    }
    --downloadsRunning_;
    if (d.fetch->bodyInFile()) {
      d.stored = std::async(std::launch::async, [bundle = *d.bundle, file = d.bodyFile,
                                                 directory = cache_.directory()] {
        std::string error;
        BundleCache::CheckAndAdopt(bundle, file, directory, error);
        return error;
      });
    } else {
      d.stored = std::async(std::launch::async, [bundle = *d.bundle, body = d.fetch->TakeBody(),
                                                 directory = cache_.directory()] {
        std::string error;
        BundleCache::CheckAndWrite(bundle, body, directory, error);
        return error;
      });
    }
    d.fetch.reset();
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
    }
    if (d.finished || d.stored.valid()) {
      received += d.bundle->size;
    } else if (d.fetch) {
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

std::optional<std::string> BundleCatalog::Admit(const std::string& url, std::string& why) const {
  if (StartsWith(url, "https://") || StartsWith(url, "http://")) return url;
  if (StartsWith(url, "file://")) {
    if (options_.contentRoot.empty()) {
      why = "file URLs are not allowed";
      return std::nullopt;
    }
    // Compared as the file system will resolve it: decoded, "..", "." and symlinks resolved.
    // The URL fetched is the one of that resolved path, so what was checked is what is read.
    const auto path = FileUrlPath(url);
    std::error_code ec, rootEc;
    const fs::path file = path ? fs::weakly_canonical(fs::path(*path), ec) : fs::path();
    const fs::path root = fs::weakly_canonical(options_.contentRoot, rootEc);
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (!path || ec || rootEc || rootEnd != root.end()) {
      why = "'" + url + "' is outside the content folder";
      return std::nullopt;
    }
    return engine::FileUrl(file);
  }
  why = "'" + url + "' is not an http, https or file URL";
  return std::nullopt;
}

}  // namespace lumora::platform

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/frame_runner.h"
#include "engine/services/files.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/web_fetcher.h"
#include "platform/crypto/sha256.h"
#include "platform/devserver/dev_server.h"
#include "platform/web/curl_web_requests.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A remote folder of `count` bundles of `bytes` each, all labelled "all".
struct RemoteFolder {
  fs::path root;
  std::vector<std::string> files;
  std::int64_t total = 0;

  RemoteFolder(const std::string& name, int count, std::size_t bytes)
      : root(fs::temp_directory_path() /
             ("lumora-bench-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "remote" / "bundles");
    CatalogFile catalog;
    std::string payload(bytes, '\0');
    for (int i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < payload.size(); j += 4096)
        payload[j] = static_cast<char>(i * 31 + j);
      const std::string id = "b" + std::to_string(i);
      const std::string blob = BundleFile::Write({{id, payload}});
      const std::string file = "bundles/" + id + ".bundle";
      std::ofstream(root / "remote" / file, std::ios::binary) << blob;
      catalog.AddBundle({id, file, static_cast<std::int64_t>(blob.size()), Sha256Hex(blob), {}});
      catalog.AddEntry({"entry/" + id, "", "media", id, id, {"all"}});
      files.push_back(file);
      total += static_cast<std::int64_t>(blob.size());
    }
    std::ofstream(root / "remote" / "catalog.json") << catalog.ToJson();
  }
  ~RemoteFolder() { fs::remove_all(root); }
};

struct Session {
  engine::FrameRunner runner;
  std::shared_ptr<CurlWebRequests> web = std::make_shared<CurlWebRequests>();
  std::unique_ptr<BundleCatalog> catalog;

  // `contentRoot` allows file: URLs below it.
  Session(const std::string& catalogUrl, const fs::path& data, const fs::path& contentRoot = {}) {
    CurlWebRequests* w = web.get();
    runner.world().AddFrameHook(engine::FrameStage::Poll, [w] {
      w->WaitForActivity(5ms);
      w->Poll();
    });
    BundleCatalog::Options o;
    o.catalogUrl = catalogUrl;
    o.cacheDirectory = data / "bundles";
    o.lastGoodCatalog = data / "catalog.json";
    o.contentRoot = contentRoot;
    catalog = std::make_unique<BundleCatalog>(runner.world(), std::make_shared<WebFetcher>(web), o);
  }
};

// Downloading 20 bundles totalling 50 MB from the dev server into the verified cache.
void BM_CatalogDownload(benchmark::State& state) {
  RemoteFolder folder("download", 20, 2500000);
  DevServer server({folder.root / "remote", "127.0.0.1", 0, {}});
  std::string error;
  if (!server.Start(error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) {
    fs::remove_all(folder.root / "data");
    Session session(server.baseUrl() + "catalog.json", folder.root / "data");
    auto op = session.catalog->DownloadDependencies("all");
    session.runner.RunUntil([&] { return op->isDone(); }, 100000);
    if (!op->succeeded()) return state.SkipWithError(op->error().c_str());
  }
  state.SetBytesProcessed(state.iterations() * folder.total);
}
BENCHMARK(BM_CatalogDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same files fetched by the curl command-line tool from the same server into files, with
// the same number of connections at a time, for comparison (curl checks no hash).
void BM_CurlFetchBaseline(benchmark::State& state) {
  RemoteFolder folder("curl", 20, 2500000);
  DevServer server({folder.root / "remote", "127.0.0.1", 0, {}});
  std::string error;
  if (!server.Start(error)) return state.SkipWithError(error.c_str());
  const fs::path out = folder.root / "curl-out";
  std::string command =
      "curl -s --parallel --parallel-max 6 --create-dirs --output-dir " + out.string();
  for (const auto& f : folder.files) command += " -o " + f + " " + server.baseUrl() + f;
  for (auto _ : state) {
    fs::remove_all(out);
    if (std::system(command.c_str()) != 0) return state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.total);
}
BENCHMARK(BM_CurlFetchBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The size query of a label over N cached bundles.
void BM_CatalogSize(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RemoteFolder folder("size", count, 1000);
  const fs::path data = folder.root / "data";
  Session session(engine::FileUrl(folder.root / "remote" / "catalog.json"), data,
                  folder.root / "remote");
  auto download = session.catalog->DownloadDependencies("all");
  session.runner.RunUntil([&] { return download->isDone(); }, 100000);
  if (!download->succeeded()) return state.SkipWithError(download->error().c_str());
  for (auto _ : state) {
    auto op = session.catalog->GetDownloadSize("all");
    session.runner.world().Frame();  // answered in the next frame's poll
    if (!op->isDone() || op->result != 0) return state.SkipWithError("size query did not finish");
  }
}
BENCHMARK(BM_CatalogSize)->Arg(200)->Unit(benchmark::kMicrosecond);

// A catalog of N bundles in dependency chains of 64 (the depth limit), one entry each, all
// labelled "all": what the app parses, checks and walks at the catalog's limits.
CatalogFile ChainedCatalog(int count) {
  CatalogFile catalog;
  for (int i = 0; i < count; ++i) {
    const std::string id = "b" + std::to_string(i);
    std::vector<std::string> deps;
    if (i % 64 != 0) deps.push_back("b" + std::to_string(i - 1));
    catalog.AddBundle({id, "bundles/" + id + ".bundle", 1000, std::string(64, 'a'), deps});
    catalog.AddEntry({"entry/" + id, "guid-" + id, "media", id, id, {"all"}});
  }
  return catalog;
}

void BM_CatalogParse(benchmark::State& state) {
  const std::string text = ChainedCatalog(static_cast<int>(state.range(0))).ToJson();
  for (auto _ : state) {
    std::string error;
    auto catalog = CatalogFile::Parse(text, error);
    if (!catalog) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(catalog);
  }
}
BENCHMARK(BM_CatalogParse)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every bundle of every entry, through the label (the old linear lookups made this quadratic).
void BM_CatalogBundlesFor(benchmark::State& state) {
  const CatalogFile catalog = ChainedCatalog(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto bundles = catalog.BundlesFor("all");
    if (bundles.size() != catalog.bundles().size()) return state.SkipWithError("bundles missing");
    benchmark::DoNotOptimize(bundles.data());
  }
}
BENCHMARK(BM_CatalogBundlesFor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora::platform

// The catalog over libcurl against a server that stalls, sends without end or announces too
// much, and against file URLs that try to leave the content folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "../temp_dir.h"
#include "engine/core/frame_runner.h"
#include "engine/services/files.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/web_fetcher.h"
#include "platform/crypto/sha256.h"
#include "platform/web/curl_web_requests.h"
#include "support/hostile_server.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::OperationStatus;
using testing::HostileServer;
using Tail = HostileServer::Tail;

// Creates the parent folders first, because an ofstream does not. The mode is binary so that the
// bytes on disk keep the size and hash that the catalog announces. An existing file is replaced,
// and the temporary stream closes at the end of the statement, so a reader started afterwards
// finds the whole file.
void PutFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A test puts replies on the server or files in the data folder, calls Start for a run and Finish
// for each operation. The data folder and the server outlive each Run, so a later run finds the
// cache and the last good catalog that an earlier one left.
class CatalogHostileTest : public ::testing::Test {
 protected:
  CatalogHostileTest() {
    bundle = BundleFile::Write({{"a.txt", std::string(200000, 'a')}});
    CatalogFile c;
    // The bundle's address is relative and resolves against the catalog's own: /good/catalog.json
    // leads to /good/bundles/a.bundle, and /catalog.json to /bundles/a.bundle.
    c.AddBundle(
        {"a", "bundles/a.bundle", static_cast<std::int64_t>(bundle.size()), Sha256Hex(bundle), {}});
    c.AddEntry({"A", "", "media", "a", "a.txt", {}});
    catalog = c.ToJson();
  }

  // One run of the app over the data folder: the web service with a 200 ms low-speed limit.
  struct Run {
    // Members go in reverse order: first the catalog, then the web service, and last the runner
    // whose world the catalog was given.
    engine::FrameRunner runner;
    std::shared_ptr<CurlWebRequests> web;
    std::unique_ptr<BundleCatalog> catalog;
  };
  std::unique_ptr<Run> Start(const std::string& catalogUrl, const fs::path& contentRoot = {},
                             std::int64_t streamToFileAbove = 4 << 20) {
    CurlWebRequests::Options web;
    // Under 1000 bytes a second for 200 ms counts as stalled. An endless reply keeps data coming,
    // so it runs into a size limit instead.
    web.limits.lowSpeedBytesPerSecond = 1000;
    web.limits.lowSpeedTime = 200ms;
    auto run = std::make_unique<Run>();
    run->web = std::make_shared<CurlWebRequests>(web);
    // The hook keeps a plain pointer, not a share in the service, so no frame may run after the
    // Run's web member is gone.
    CurlWebRequests* w = run->web.get();
    run->runner.world().AddFrameHook(engine::FrameStage::Poll, [w] {
      w->WaitForActivity(20ms);  // waits on the sockets, not on a clock
      w->Poll();
    });
    BundleCatalog::Options o;
    o.catalogUrl = catalogUrl;
    // Both paths lie in the fixture's folder, not in the Run, which is what lets a second Start
    // fall back to the first one's catalog.
    o.cacheDirectory = data.path() / "bundles";
    o.lastGoodCatalog = data.path() / "catalog.json";
    o.contentRoot = contentRoot;
    // This is 65536 bytes, the number that the expected warnings quote.
    o.catalogLimits.maxBytes = 64 * 1024;
    o.streamToFileAbove = streamToFileAbove;
    run->catalog = std::make_unique<BundleCatalog>(run->runner.world(),
                                                   std::make_shared<WebFetcher>(run->web), o);
    return run;
  }
  // A template because size queries and downloads are different operation types. True means only
  // that the operation is done, which a failed one is too, so callers check its outcome
  // separately.
  template <class Op>
  static bool Finish(Run& run, const std::shared_ptr<Op>& op) {
    return run.runner.RunUntil([&] { return op->isDone(); }, 500);
  }
  std::vector<fs::path> CachedFiles() const {
    // Lists whatever lies in the cache folder, so a partial file left behind would show up too.
    // The iterator throws if the folder does not exist.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data.path() / "bundles")) out.push_back(e.path());
    return out;
  }

  testing::TempDir data;
  HostileServer server;
  std::string bundle, catalog;
};

TEST_F(CatalogHostileTest, AStalledOrOversizeCatalogFallsBackToTheLastGoodOneWithAWarning) {
  server.Set("/good/catalog.json", HostileServer::Ok(catalog, "application/json"));
  server.Set("/good/bundles/a.bundle", HostileServer::Ok(bundle));
  {
    // This run exists to store the last good catalog. Its scope ends before the bad replies are
    // tried.
    auto run = Start(server.Url("/good/catalog.json"));
    auto size = run->catalog->GetDownloadSize("A");
    ASSERT_TRUE(Finish(*run, size));
    ASSERT_TRUE(size->succeeded()) << size->error();
  }
  // A reply is a head, a body and what follows them. This one sends nothing at all, while the next
  // promises 5000 bytes and stops after the first 100.
  server.Set("/stalled/catalog.json", {"", "", Tail::Stall});
  server.Set("/half/catalog.json",
             {"HTTP/1.1 200 OK\r\nContent-Length: 5000", catalog.substr(0, 100), Tail::Stall});
  // With no length announced, the excess shows only in the bytes received. The next reply gives
  // itself away in its head, as 900000000 is far over 65536.
  server.Set("/endless/catalog.json", {"HTTP/1.1 200 OK\r\nConnection: close", "", Tail::Endless});
  server.Set("/announced/catalog.json",
             {"HTTP/1.1 200 OK\r\nContent-Length: 900000000", "", Tail::Endless});
  const std::pair<const char*, const char*> cases[] = {
      {"/stalled/catalog.json", "stalled"},
      {"/half/catalog.json", "stalled"},
      {"/endless/catalog.json", "larger than its limit of 65536 bytes"},
      {"/announced/catalog.json", "larger than its limit of 65536 bytes"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    auto run = Start(server.Url(path));
    engine::LogCapture capture(run->runner.world().log());
    auto size = run->catalog->GetDownloadSize("A");
    ASSERT_TRUE(Finish(*run, size));
    EXPECT_TRUE(size->succeeded()) << size->error();
    EXPECT_TRUE(run->catalog->usingLastGoodCatalog());
    // Exactly one warning is wanted per fallback. The text is then read from entry 0, so the
    // warning must also be the first entry captured.
    ASSERT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    const std::string& warning = capture.entries()[0].text;
    EXPECT_NE(warning.find("catalog could not be fetched"), std::string::npos) << warning;
    EXPECT_NE(warning.find(reason), std::string::npos) << warning;
    EXPECT_NE(warning.find("using the last good catalog"), std::string::npos) << warning;
  }
}

TEST_F(CatalogHostileTest, AStalledOrEndlessBundleFailsItsDownloadAndLeavesNothing) {
  server.Set("/catalog.json", HostileServer::Ok(catalog, "application/json"));
  const std::pair<HostileServer::Reply, const char*> cases[] = {
      {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bundle.size()) +
            "\r\nConnection: keep-alive",
        bundle.substr(0, 5000), Tail::Stall},
       "stalled"},
      {{"HTTP/1.1 200 OK\r\nConnection: close", "", Tail::Endless}, "larger than its limit"},
      {{"HTTP/1.1 200 OK\r\nContent-Length: 90000000000", "", Tail::Endless},
       "larger than its limit"},
  };
  // The same failures run with a threshold of 4194304 bytes and with one of 1000, to cover both
  // receiving in memory and receiving into a file.
  for (const std::int64_t streamAbove : {std::int64_t{4} << 20, std::int64_t{1000}}) {
    for (const auto& [reply, reason] : cases) {
      SCOPED_TRACE(reason + (" above " + std::to_string(streamAbove)));
      server.Set("/bundles/a.bundle", reply);
      auto run = Start(server.Url("/catalog.json"), {}, streamAbove);
      engine::LogCapture capture(run->runner.world().log());
      auto download = run->catalog->DownloadDependencies("A");
      ASSERT_TRUE(Finish(*run, download));
      EXPECT_EQ(download->status(), OperationStatus::Failed);
      EXPECT_NE(download->error().find(reason), std::string::npos) << download->error();
      // The message after << is evaluated only when the check fails, so indexing the first file is
      // valid there.
      EXPECT_TRUE(CachedFiles().empty()) << CachedFiles()[0];
    }
  }
  // The same bundle, whole, received into a file and moved into the cache.
  server.Set("/bundles/a.bundle", HostileServer::Ok(bundle));
  auto run = Start(server.Url("/catalog.json"), {}, 1000);
  auto download = run->catalog->DownloadDependencies("A");
  ASSERT_TRUE(Finish(*run, download));
  EXPECT_TRUE(download->succeeded()) << download->error();
  ASSERT_EQ(CachedFiles().size(), 1u);
  // Cached files are named by the hash of their content, not by their address.
  EXPECT_EQ(CachedFiles()[0].filename(), Sha256Hex(bundle) + ".bundle");
}

TEST_F(CatalogHostileTest, FileUrlsAreDecodedAndResolvedBeforeTheContentFolderCheck) {
  // A content folder whose path has a space; a file beside it and a symlink out of it.
  const fs::path root = data.path() / "content folder" / "remote";
  // The outside file holds the same bytes as the allowed one, so size and hash would both match.
  // Only the folder check can refuse it.
  PutFile(data.path() / "content folder" / "outside.bundle", bundle);
  PutFile(root / "in side" / "a.bundle", bundle);
  fs::create_symlink(data.path() / "content folder" / "outside.bundle", root / "link.bundle");
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"in%20side/a.bundle", true},
      {"in side/a.bundle", true},
      {"in%20side/../in%20side/a.bundle", true},
      {"%2e%2e/outside.bundle", false},
      {"%2E%2E/outside.bundle", false},
      {"in%20side/%2e%2e/%2e%2e/outside.bundle", false},
      {"..%2foutside.bundle", false},
      {"link.bundle", false},
      {engine::FileUrl(data.path() / "content folder" / "outside.bundle"), false},
      {"file://elsewhere" + (root / "in side" / "a.bundle").string(), false},
      {"in%00side/a.bundle", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Every case has the same bundle hash, so a copy cached by an allowed case could satisfy a
    // later one without its URL being read. The stored catalog goes too, so that no case can fall
    // back to the previous one.
    fs::remove_all(data.path() / "bundles");
    fs::remove(data.path() / "catalog.json");
    CatalogFile file;
    file.AddBundle({"a", c.url, static_cast<std::int64_t>(bundle.size()), Sha256Hex(bundle), {}});
    file.AddEntry({"A", "", "media", "a", "a.txt", {}});
    PutFile(root / "catalog.json", file.ToJson());
    auto run = Start(engine::FileUrl(root / "catalog.json"), root);
    engine::LogCapture capture(run->runner.world().log());
    auto download = run->catalog->DownloadDependencies("A");
    ASSERT_TRUE(Finish(*run, download));
    EXPECT_EQ(download->succeeded(), c.allowed) << download->error();
    if (!c.allowed) {
      EXPECT_NE(download->error().find("is outside the content folder"), std::string::npos)
          << download->error();
      // Nothing about the file outside (its size, say) reaches the log.
      EXPECT_FALSE(capture.ContainsText(std::to_string(bundle.size())));
    }
  }
}

}  // namespace
}  // namespace lumora::platform

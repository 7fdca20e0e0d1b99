// The catalog against the real dev server on loopback, over libcurl.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/frame_runner.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/web_fetcher.h"
#include "platform/crypto/sha256.h"
#include "platform/devserver/dev_server.h"
#include "platform/web/curl_web_requests.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::FrameRunner;

// Replaces a file whole, creating its folders. The stream is a temporary and closes within the
// statement, so the bytes are written out before the caller goes on.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Keeps the served files under dir/remote and the app's own files under dir/data, so a test can
// wipe the client side, or start a second Run over it, without touching the server's.
class CatalogEndToEndTest : public ::testing::Test {
 protected:
  CatalogEndToEndTest()
      : dir(fs::temp_directory_path() /
            ("lumora-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    // Three bundles of 200 kB each, one depending on the others; the same bundles under /qa/.
    CatalogFile catalog;
    for (const std::string id : {"shared", "fonts", "nigeria"}) {
      // The payload repeats the id's first letter, so the bundles differ in content and hash while
      // each stays close to 200,000 bytes.
      const std::string bytes = BundleFile::Write({{id + ".bin", std::string(200000, id[0])}});
      bundles[id] = bytes;
      const std::string file = "bundles/" + id + "-" + Sha256Hex(bytes).substr(0, 12) + ".bundle";
      WriteFile(dir / "remote" / file, bytes);
      WriteFile(dir / "remote" / "qa" / file, bytes);
      catalog.AddBundle({id, file, static_cast<std::int64_t>(bytes.size()), Sha256Hex(bytes),
                         id == "nigeria" ? std::vector<std::string>{"shared", "fonts"}
                                         : std::vector<std::string>{}});
    }
    // The label reaches all three bundles, since nigeria brings in shared and fonts; Shared/Data
    // reaches one.
    catalog.AddEntry(
        {"Experiences/Nigeria", "", "media", "nigeria", "nigeria.bin", {"experience"}});
    catalog.AddEntry({"Shared/Data", "", "media", "shared", "shared.bin", {}});
    WriteFile(dir / "remote" / "catalog.json", catalog.ToJson());
    StartServer();
  }
  ~CatalogEndToEndTest() override {
    // The server goes first, so that it is not serving from a folder that is being deleted.
    server.reset();
    fs::remove_all(dir);
  }

  // A separate void function because ASSERT_TRUE returns from the function it is in, which a
  // constructor does not allow. port goes in as 0 and is then set to what the server reports;
  // Start() builds its URL from it.
  void StartServer() {
    server = std::make_unique<DevServer>(DevServer::Options{dir / "remote", "127.0.0.1", port, {}});
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    port = server->port();
  }

  // A fresh run of the app: a new world, web service and catalog over the same data folder.
  struct Run {
    FrameRunner runner;
    std::shared_ptr<CurlWebRequests> web = std::make_shared<CurlWebRequests>();
    // Declared last, so it is destroyed first, before the web service and the world it was built
    // on.
    std::unique_ptr<BundleCatalog> catalog;
  };
  std::unique_ptr<Run> Start() {
    auto run = std::make_unique<Run>();
    CurlWebRequests* web = run->web.get();
    // Waits before polling, so that what arrives during the wait is handled in the same frame. The
    // plain pointer is valid as long as the Run, which owns the service, lives.
    run->runner.world().AddFrameHook(engine::FrameStage::Poll, [web] {
      web->WaitForActivity(20ms);  // waits on the sockets, not on a clock
      web->Poll();
    });
    BundleCatalog::Options o;
    o.catalogUrl = "http://127.0.0.1:" + std::to_string(port) + "/catalog.json";
    // Both paths are the same for each Run of a test, which is how a second one finds earlier
    // downloads and the last catalog.
    o.cacheDirectory = dir / "data" / "bundles";
    o.lastGoodCatalog = dir / "data" / "catalog.json";
    run->catalog = std::make_unique<BundleCatalog>(run->runner.world(),
                                                   std::make_shared<WebFetcher>(run->web), o);
    return run;
  }

  template <class Op>
  static bool Finish(Run& run, const std::shared_ptr<Op>& op) {
    return run.runner.RunUntil([&] { return op->isDone(); }, 2000);
  }

  fs::path dir;
  int port = 0;
  std::unique_ptr<DevServer> server;
  std::map<std::string, std::string> bundles;
};

TEST_F(CatalogEndToEndTest, FirstRunDownloadsWithRisingProgressSecondRunRequestsNoBundle) {
  {
    auto run = Start();
    auto size = run->catalog->GetDownloadSize("experience");
    ASSERT_TRUE(Finish(*run, size));
    EXPECT_EQ(size->result,
              static_cast<std::int64_t>(bundles["shared"].size() + bundles["fonts"].size() +
                                        bundles["nigeria"].size()));
    auto download = run->catalog->DownloadDependencies("Experiences/Nigeria");
    std::vector<float> seen;
    // Steps frame by frame instead of calling Finish, to sample the fraction after each one; the
    // limit of 2000 ends the loop if the download stalls.
    while (!download->isDone() && seen.size() < 2000) {
      run->runner.RunFrame();
      seen.push_back(download->downloadFraction());
    }
    ASSERT_TRUE(download->succeeded()) << download->error();
    // Sorted allows equal neighbours, so progress may stand still but not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(server->RequestCount("/bundles/*"), 3u);
  }
  server->ClearRequests();
  auto second = Start();
  auto size = second->catalog->GetDownloadSize("Experiences/Nigeria");
  ASSERT_TRUE(Finish(*second, size));
  EXPECT_EQ(size->result, 0);
  auto download = second->catalog->DownloadDependencies("Experiences/Nigeria");
  ASSERT_TRUE(Finish(*second, download));
  EXPECT_TRUE(download->succeeded());
  EXPECT_EQ(server->RequestCount("/bundles/*"), 0u);
}

TEST_F(CatalogEndToEndTest, TruncatedAndCorruptedBundlesAreRejectedAndNotCached) {
  const fs::path cached = dir / "data" / "bundles" / (Sha256Hex(bundles["nigeria"]) + ".bundle");
  fs::path served;
  // Served names carry part of the hash, so the file is found by its prefix.
  for (auto& entry : fs::directory_iterator(dir / "remote" / "bundles")) {
    if (entry.path().filename().string().rfind("nigeria-", 0) == 0) served = entry.path();
  }
  struct Case {
    const char* what;
    const char* fault;   // or empty
    bool corruptServed;  // same length, other bytes: only the hash can tell
    const char* error;
  };
  // Order matters: the second case overwrites the served bundle and nothing restores it, so a case
  // added after it would get those bytes too.
  const Case cases[] = {
      {"truncated", "/bundles/nigeria-*:truncate=1000", false,
       "bundle 'nigeria' could not be downloaded"},
      {"corrupted", "", true, "bundle 'nigeria' does not match its SHA-256"},
  };
  for (const Case& c : cases) {
    // Drops what the previous case left behind, since shared and fonts may have been cached before
    // nigeria failed.
    fs::remove_all(dir / "data");
    FaultRule rule;
    std::string error;
    if (*c.fault) ASSERT_TRUE(ParseFaultRule(c.fault, rule, error)) << error;
    server->SetFaults(*c.fault ? std::vector<FaultRule>{rule} : std::vector<FaultRule>{});
    // The catalog still lists the original size and hash, and the equal length gets past a size
    // check.
    if (c.corruptServed) WriteFile(served, std::string(bundles["nigeria"].size(), 'x'));
    auto run = Start();
    auto download = run->catalog->DownloadDependencies("experience");
    ASSERT_TRUE(Finish(*run, download)) << c.what;
    EXPECT_FALSE(download->succeeded()) << c.what;
    EXPECT_EQ(download->error().rfind(c.error, 0), 0u) << c.what << ": " << download->error();
    EXPECT_FALSE(fs::exists(cached)) << c.what;
  }
}

TEST_F(CatalogEndToEndTest, ServerDownUsesTheLastGoodCatalogAndReportsDownloadsAsFailed) {
  {
    auto run = Start();
    // Leaves behind a saved catalog and, of the three bundles, just shared.
    auto download = run->catalog->DownloadDependencies("Shared/Data");
    ASSERT_TRUE(Finish(*run, download));
    ASSERT_TRUE(download->succeeded()) << download->error();
  }
  server.reset();  // nothing listens on the port any more
  auto run = Start();
  auto size = run->catalog->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(*run, size));
  EXPECT_TRUE(size->succeeded());
  EXPECT_TRUE(run->catalog->usingLastGoodCatalog());
  // shared is already cached, so two of the three bundles are left to fetch: about 400,000 bytes,
  // not 600,000.
  EXPECT_EQ(size->result,
            static_cast<std::int64_t>(bundles["fonts"].size() + bundles["nigeria"].size()));
  auto download = run->catalog->DownloadDependencies("experience");
  ASSERT_TRUE(Finish(*run, download));
  EXPECT_FALSE(download->succeeded());
}

TEST_F(CatalogEndToEndTest, ReTargetedBundleUrlsGoToTheOtherBase) {
  auto run = Start();
  const std::string qa = "http://127.0.0.1:" + std::to_string(port) + "/qa/";
  // Only bundle locations change; others keep their URL. For a path /bundles/f.bundle, the + 1
  // skips the leading slash, leaving bundles/f.bundle to follow the slash that ends qa.
  run->catalog->SetInternalIdTransform([&](const engine::ResourceLocation& location) {
    if (location.kind != engine::ResourceLocation::Kind::Bundle) return location.internalId;
    return qa + location.internalId.substr(location.internalId.find("/bundles/") + 1);
  });
  auto download = run->catalog->DownloadDependencies("experience");
  ASSERT_TRUE(Finish(*run, download));
  EXPECT_TRUE(download->succeeded()) << download->error();
  EXPECT_EQ(server->RequestCount("/qa/bundles/*"), 3u);
  // The pattern is matched from the root, so requests under /qa/ do not count here.
  EXPECT_EQ(server->RequestCount("/bundles/*"), 0u);
}

}  // namespace
}  // namespace lumora::platform

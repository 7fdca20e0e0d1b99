/*
 * Runs the bundle catalog against a fake network and a real folder on disk, covering downloads,
 * caching, the last good catalog, URL rules and the loading of scenes and assets. The fixture
 * writes two bundles, where "nigeria" depends on "shared", describes them in a catalog and serves
 * all three by URL. Catalog calls return operations that make progress only while frames run: a
 * hook ticks the fake fetches once a frame, and Finish runs frames until an operation is done.
 * Building a second catalog over the same folder stands for a new start of the program with its
 * cache kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/crypto/sha256.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;
using engine::FrameRunner;
using engine::OperationStatus;

// A network stand-in: each URL has a body (or a failure); a fetch delivers it in `steps`
// polls, reporting a share of the bytes after each.
class FakeFetcher : public Fetcher {
 public:
  // What a URL answers with; `ok` false makes the fetch end in an error.
  struct Reply {
    std::string body;
    bool ok = true;
  };
  // Counts polls instead of transferring anything. The reply and the number of steps are fixed at
  // creation, so changing the fetcher later does not affect a fetch already under way.
  class FakeFetch : public Fetch {
   public:
    FakeFetch(Reply reply, int steps) : reply_(std::move(reply)), steps_(steps) {}
    // Ticks go on after the end, so the count may pass `steps_`; this is also why bytesReceived
    // clamps it.
    bool done() const override { return polls_ >= steps_; }
    bool ok() const override { return done() && reply_.ok; }
    std::string error() const override { return reply_.ok ? "" : "HTTP 500"; }
    std::int64_t bytesReceived() const override {
      // With 3000 bytes and 4 steps the polls report 750, 1500, 2250 and 3000. Multiplying before
      // dividing keeps the integer result from dropping to zero.
      return static_cast<std::int64_t>(reply_.body.size()) * std::min(polls_, steps_) / steps_;
    }
    std::string TakeBody() override { return std::move(reply_.body); }
    void Tick() { ++polls_; }

   private:
    Reply reply_;
    int steps_;
    int polls_ = 0;
  };

  std::shared_ptr<Fetch> Get(const std::string& url, const FetchOptions&) override {
    requested.push_back(url);
    auto it = replies.find(url);
    // A URL nobody registered fails like a server error, so a test can make a bundle unavailable
    // by leaving it out of `replies`.
    auto fetch =
        std::make_shared<FakeFetch>(it == replies.end() ? Reply{"", false} : it->second, steps);
    // Finished fetches stay in the list; whoever counts active ones has to filter by done().
    inFlight.push_back(fetch);
    return fetch;
  }
  void Tick() {
    for (auto& f : inFlight) f->Tick();
  }
  // Matches any part of the URL, so ".bundle" counts every bundle request and leaves out the
  // catalog's own.
  std::size_t Requests(const std::string& fragment) const {
    return static_cast<std::size_t>(std::count_if(requested.begin(), requested.end(), [&](auto& u) {
      return u.find(fragment) != std::string::npos;
    }));
  }

  std::map<std::string, Reply> replies;
  std::vector<std::string> requested;
  std::vector<std::shared_ptr<FakeFetch>> inFlight;
  // Polls needed by fetches started from now on. It must stay above zero, as bytesReceived divides
  // by it.
  int steps = 1;
};

constexpr const char* kCatalogUrl = "https://cdn.test/remote/catalog.json";
// Has the length and the digits of a SHA-256 in hex, for bundles that are listed but not
// downloaded.
const std::string kAnySha256(64, 'a');

// The scene can be reached by its address, its guid "guid-n" or its label "experience", and the
// tests use all three. The data asset has neither guid nor label. Sizes and hashes in the catalog
// are computed from the bundle bytes, so a download passes verification unless a test replaces the
// body.
class BundleCatalogTest : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so test processes running side by
  // side do not share a cache.
  BundleCatalogTest()
      : dir(fs::temp_directory_path() /
            ("lumora-catalog-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // An aborted run may have left a folder of the same name, and its cached bundles would change
    // the download sizes.
    fs::remove_all(dir);
    sceneBundle =
        BundleFile::Write({{"scenes/Nigeria.json", "dancer,floor"}, {"data/n.json", "asset-n"}});
    sharedBundle = BundleFile::Write({{"shared.txt", std::string(3000, 's')}});
    CatalogFile catalog;
    catalog.AddBundle({"shared",
                       "bundles/shared.bundle",
                       static_cast<std::int64_t>(sharedBundle.size()),
                       Sha256Hex(sharedBundle),
                       {}});
    catalog.AddBundle({"nigeria",
                       "bundles/nigeria.bundle",
                       static_cast<std::int64_t>(sceneBundle.size()),
                       Sha256Hex(sceneBundle),
                       {"shared"}});
    catalog.AddEntry({"Experiences/Nigeria",
                      "guid-n",
                      "scene",
                      "nigeria",
                      "scenes/Nigeria.json",
                      {"experience"}});
    catalog.AddEntry({"Data/Nigeria", "", "asset", "nigeria", "data/n.json", {}});
    catalogJson = catalog.ToJson();
    fetcher->replies[kCatalogUrl] = {catalogJson};
    fetcher->replies["https://cdn.test/remote/bundles/shared.bundle"] = {sharedBundle};
    fetcher->replies["https://cdn.test/remote/bundles/nigeria.bundle"] = {sceneBundle};
    // Fetches advance once per frame, in the Poll stage, so a fetch with 4 steps needs 4 frames.
    runner.world().AddFrameHook(engine::FrameStage::Poll, [this] { fetcher->Tick(); });
  }
  ~BundleCatalogTest() override { fs::remove_all(dir); }

  // Every catalog made in one test shares the world, the fetcher and the folder. What an earlier
  // one cached or saved is therefore found by the next.
  std::unique_ptr<BundleCatalog> Make(
      const std::function<void(BundleCatalog::Options&)>& adjust = {}) {
    BundleCatalog::Options o;
    o.catalogUrl = kCatalogUrl;
    o.cacheDirectory = dir / "bundles";
    o.lastGoodCatalog = dir / "catalog.json";
    o.contentRoot = dir / "content";
    // Test scenes are "name,name": one root object per name.
    o.buildScene = [](const CatalogEntry& entry, const BundleFiles& files, engine::Scene& scene,
                      std::string& error) {
      const auto text = files.Read(entry);
      // The comma expression stores the message and then returns false.
      if (!text || text->empty()) return error = "empty scene", false;
      std::string names(*text);
      std::size_t start = 0;
      while (start <= names.size()) {
        const auto comma = names.find(',', start);
        // For "dancer,floor" the comma is at 6, giving "dancer", and the search resumes at 7. With
        // no further comma substr gets npos as its length and takes the rest, "floor".
        scene.CreateObject(names.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return true;
    };
    // Test assets are named after their file and the size of the dependency's file.
    o.loadAsset = [this](const CatalogEntry& entry, const BundleFiles& files, std::string&) {
      // Reads from a bundle other than the entry's own, which works only if dependencies are open
      // while the asset loads. The fixture's asset becomes "asset-n+3000"; without the shared file
      // the name would end in "+0".
      const auto shared = files.Read("shared", "shared.txt");
      auto& asset = runner.world().assets().Create<engine::DataAsset>(
          std::string(*files.Read(entry)) + "+" + std::to_string(shared ? shared->size() : 0));
      return engine::Ref<engine::Object>(&asset);
    };
    // Runs last so that a test can override any default above.
    if (adjust) adjust(o);
    return std::make_unique<BundleCatalog>(runner.world(), fetcher, std::move(o));
  }

  template <class Op>
  bool Finish(const std::shared_ptr<Op>& op) {
    return runner.RunUntil([&] { return op->isDone(); }, 50);
  }

  fs::path dir;
  FrameRunner runner;
  std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
  std::string sceneBundle, sharedBundle, catalogJson;
};

TEST_F(BundleCatalogTest, FirstDownloadReportsRisingProgressThenEverythingIsCached) {
  auto catalog = Make();
  // Several steps per transfer are needed to see values between 0 and 1; with one step a bundle
  // would arrive whole.
  fetcher->steps = 4;
  auto size = catalog->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(size));
  // The size covers the scene's bundle and the one it depends on.
  EXPECT_EQ(size->result, static_cast<std::int64_t>(sceneBundle.size() + sharedBundle.size()));

  auto download = catalog->DownloadDependencies("Experiences/Nigeria");
  std::vector<float> seen;
  // The bound of 20 frames turns a stuck download into a failed check instead of an endless loop.
  while (!download->isDone() && seen.size() < 20) {
    runner.RunFrame();
    seen.push_back(download->downloadFraction());
  }
  ASSERT_TRUE(download->succeeded()) << download->error();
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float f) { return f > 0 && f < 1; }), 1);

  // Asking by guid instead of label reaches the same entry, now with nothing left to fetch.
  auto after = catalog->GetDownloadSize("guid-n");
  ASSERT_TRUE(Finish(after));
  EXPECT_EQ(after->result, 0);

  // A second run with the same cache makes no bundle request at all.
  fetcher->requested.clear();
  auto second = Make();
  auto again = second->DownloadDependencies("experience");
  ASSERT_TRUE(Finish(again));
  EXPECT_TRUE(again->succeeded());
  EXPECT_EQ(fetcher->Requests(".bundle"), 0u);
  // A download with nothing to transfer still has to end at 1, or a progress bar would stay empty.
  EXPECT_FLOAT_EQ(again->downloadFraction(), 1.0f);
}

TEST_F(BundleCatalogTest, ABadDownloadFailsAndIsNotCached) {
  // The truncated body has the wrong size. The corrupted one has the right size and wrong
  // contents, so only the hash can tell.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", sceneBundle.substr(0, sceneBundle.size() - 10)},
      {"corrupted", std::string(sceneBundle.size(), 'x')},
  };
  for (const auto& [what, body] : cases) {
    // Each case starts with an empty cache, so the second does not lean on the shared bundle
    // stored by the first.
    fs::remove_all(dir);
    fetcher->replies["https://cdn.test/remote/bundles/nigeria.bundle"] = {body};
    auto catalog = Make();
    auto download = catalog->DownloadDependencies("Experiences/Nigeria");
    ASSERT_TRUE(Finish(download)) << what;
    EXPECT_EQ(download->status(), OperationStatus::Failed) << what;
    // A rejected bundle must still count as missing. If it had been stored, the size here would be
    // 0.
    auto size = catalog->GetDownloadSize("Experiences/Nigeria");
    ASSERT_TRUE(Finish(size));
    EXPECT_EQ(size->result, static_cast<std::int64_t>(sceneBundle.size()))
        << what << ": only shared is cached";
  }
}

TEST_F(BundleCatalogTest, UsesTheLastGoodCatalogWhenTheRemoteOneIsUnavailable) {
  {
    auto catalog = Make();
    // This successful request is what saves catalog.json for the catalog made below.
    ASSERT_TRUE(Finish(catalog->GetDownloadSize("experience")));
  }
  fetcher->replies[kCatalogUrl] = {"", false};
  auto catalog = Make();
  auto size = catalog->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(size));
  EXPECT_TRUE(size->succeeded());
  EXPECT_TRUE(catalog->usingLastGoodCatalog());

  // With the saved copy gone there is nothing to fall back on, and the network error comes through
  // to the caller.
  fs::remove(dir / "catalog.json");
  auto none = Make();
  engine::LogCapture capture(runner.world().log());
  auto failed = none->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(failed));
  EXPECT_EQ(failed->status(), OperationStatus::Failed);
  // A failed query gives -1, since 0 would read as everything being cached.
  EXPECT_EQ(failed->result, -1);
  EXPECT_EQ(failed->error(), "catalog could not be fetched: HTTP 500");
}

TEST_F(BundleCatalogTest, ACatalogBecomesTheLastGoodOneOnlyOnceARequestSucceededWithIt) {
  const fs::path lastGood = dir / "catalog.json";
  {
    auto catalog = Make();
    // Initialize fetches and parses the catalog but asks for nothing in it.
    ASSERT_TRUE(Finish(catalog->Initialize()));
    EXPECT_FALSE(fs::exists(lastGood)) << "parsed, not yet used";
    ASSERT_TRUE(Finish(catalog->DownloadDependencies("experience")));
    EXPECT_TRUE(fs::exists(lastGood));
  }
  // A new catalog that parses but whose bundles cannot be had does not replace it.
  CatalogFile broken;
  // No reply is registered for this bundle, so the catalog is well formed but its download fails.
  broken.AddBundle({"b", "bundles/missing.bundle", 5, std::string(64, 'b'), {}});
  broken.AddEntry({"Broken", "", "scene", "b", "b.json", {"experience"}});
  fetcher->replies[kCatalogUrl] = {broken.ToJson()};
  {
    auto catalog = Make();
    engine::LogCapture capture(runner.world().log());
    auto download = catalog->DownloadDependencies("experience");
    ASSERT_TRUE(Finish(download));
    EXPECT_EQ(download->status(), OperationStatus::Failed);
  }
  std::ifstream in(lastGood);
  // The saved file is still the first catalog, character for character.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), catalogJson);
}

TEST_F(BundleCatalogTest, ACatalogPastTheLimitsIsRefusedForTheLastGoodOne) {
  {
    auto catalog = Make();
    ASSERT_TRUE(Finish(catalog->GetDownloadSize("experience")));
  }
  CatalogFile wide;
  // Five bundles against the limit of 4 set below. The saved catalog has two, so it passes the
  // same limit when it is used instead.
  for (int i = 0; i < 5; ++i) wide.AddBundle({"b" + std::to_string(i), "b", 1, kAnySha256, {}});
  fetcher->replies[kCatalogUrl] = {wide.ToJson()};
  auto catalog = Make([](BundleCatalog::Options& o) { o.catalogLimits.maxBundles = 4; });
  engine::LogCapture capture(runner.world().log());
  auto size = catalog->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(size));
  EXPECT_TRUE(size->succeeded()) << size->error();
  EXPECT_TRUE(catalog->usingLastGoodCatalog());
  // The request itself succeeds, so the log is where the refusal shows. The text names both counts
  // and both limits, with the limit on entries left at its default.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "catalog is broken: catalog is too large: 5 bundles and 0 entries, "
                               "the limits are 4 and 100000; using the last good catalog"));
}

TEST_F(BundleCatalogTest, AtMostTheConfiguredTransfersRunAtOnce) {
  CatalogFile many;
  std::vector<std::string> deps;
  for (int i = 0; i < 7; ++i) {
    const std::string id = "b" + std::to_string(i);
    const std::string body = BundleFile::Write({{id + ".txt", id}});
    many.AddBundle({id,
                    "bundles/" + id + ".bundle",
                    static_cast<std::int64_t>(body.size()),
                    Sha256Hex(body),
                    {}});
    fetcher->replies["https://cdn.test/remote/bundles/" + id + ".bundle"] = {body};
    deps.push_back(id);
  }
  // Reuses the file, size and hash of b0 under another id. The entry therefore needs eight
  // bundles, though there are only seven different URLs.
  many.AddBundle(
      {"top", "bundles/b0.bundle", many.bundles()[0].size, many.bundles()[0].sha256, deps});
  many.AddEntry({"Top", "", "asset", "top", "b0.txt", {}});
  fetcher->replies[kCatalogUrl] = {many.ToJson()};
  // Each transfer lasts three polls, which gives transfers time to overlap; if they ended at once
  // the limit would not be tested.
  fetcher->steps = 3;
  auto catalog = Make([](BundleCatalog::Options& o) { o.maxConcurrentDownloads = 2; });
  auto download = catalog->DownloadDependencies("Top");
  std::size_t most = 0;
  for (int frame = 0; frame < 100 && !download->isDone(); ++frame) {
    runner.RunFrame();
    // Counts the fetches not yet done after each frame and keeps the peak.
    most = std::max<std::size_t>(most,
                                 std::count_if(fetcher->inFlight.begin(), fetcher->inFlight.end(),
                                               [](const auto& f) { return !f->done(); }));
  }
  EXPECT_TRUE(download->succeeded()) << download->error();
  // Equality checks both sides: the limit is not exceeded, and downloads do run in parallel.
  EXPECT_EQ(most, 2u);
  // One request per bundle id, so the URL shared by b0 and "top" is fetched twice.
  EXPECT_EQ(fetcher->Requests(".bundle"), 8u);
}

TEST_F(BundleCatalogTest, BundleUrlsGoThroughTheTransformHook) {
  auto catalog = Make();
  std::vector<engine::ResourceLocation::Kind> kinds;
  // Installed before the first request, because the catalog's own URL passes through the hook too.
  // That one is returned unchanged and only bundles are redirected.
  catalog->SetInternalIdTransform([&](const engine::ResourceLocation& l) {
    kinds.push_back(l.kind);
    if (l.kind != engine::ResourceLocation::Kind::Bundle) return l.internalId;
    return "https://qa.test/" + l.internalId.substr(l.internalId.rfind('/') + 1);
  });
  fetcher->replies["https://qa.test/shared.bundle"] = {sharedBundle};
  fetcher->replies["https://qa.test/nigeria.bundle"] = {sceneBundle};
  auto download = catalog->DownloadDependencies("experience");
  ASSERT_TRUE(Finish(download));
  EXPECT_TRUE(download->succeeded()) << download->error();
  EXPECT_EQ(fetcher->Requests("qa.test"), 2u);
  // The catalog has to be located before any bundle in it is known.
  EXPECT_EQ(kinds.front(), engine::ResourceLocation::Kind::Catalog);
}

TEST_F(BundleCatalogTest, RefusesUrlsOutsideTheAllowedPlaces) {
  // A scheme that is not supported, a local file outside the content folder, and a path that
  // begins with the content folder but climbs out of it by "..". The last one would slip past a
  // plain comparison of prefixes.
  for (const std::string& url :
       std::vector<std::string>{"ftp://cdn.test/x.bundle", "file:///etc/passwd",
                                "file://" + (dir / "content" / ".." / "outside.bundle").string()}) {
    fs::remove_all(dir);
    CatalogFile c;
    c.AddBundle({"x", url, 1, std::string(64, 'a'), {}});
    c.AddEntry({"X", "", "scene", "x", "x.json", {}});
    fetcher->replies[kCatalogUrl] = {c.ToJson()};
    auto catalog = Make();
    auto download = catalog->DownloadDependencies("X");
    ASSERT_TRUE(Finish(download));
    EXPECT_EQ(download->status(), OperationStatus::Failed) << url;
    // Failing is not enough: the URL must be turned down before the fetcher sees it.
    EXPECT_EQ(fetcher->Requests(url), 0u) << url;
  }
}

TEST_F(BundleCatalogTest, LoadsAndUnloadsAScene) {
  auto catalog = Make();
  auto load = catalog->LoadScene("Experiences/Nigeria", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(load));
  ASSERT_TRUE(load->succeeded()) << load->error();
  ASSERT_TRUE(load->result);
  EXPECT_EQ(load->result->name(), "Nigeria");
  EXPECT_NE(runner.world().FindObject("dancer"), nullptr);
  // Clearing is refused as a whole while a loaded scene still relies on the cached files.
  EXPECT_FALSE(catalog->ClearCache()) << "the scene's bundle is in use";

  auto asset = catalog->LoadAsset("Data/Nigeria");
  ASSERT_TRUE(Finish(asset));
  ASSERT_TRUE(asset->succeeded()) << asset->error();
  // 3000 is the length of shared.txt in the other bundle.
  EXPECT_EQ(asset->result->name(), "asset-n+3000") << "the dependency's files are readable";

  auto unload = catalog->UnloadScene(*load->result);
  ASSERT_TRUE(Finish(unload));
  EXPECT_TRUE(unload->succeeded());
  EXPECT_EQ(runner.world().FindObject("dancer"), nullptr);
  // The asset comes from the same bundle as the scene, so both are let go before the cache is
  // cleared.
  runner.world().assets().Unload(*static_cast<engine::DataAsset*>(asset->result.Get()));
  EXPECT_TRUE(catalog->ClearCache());
  auto size = catalog->GetDownloadSize("experience");
  ASSERT_TRUE(Finish(size));
  // The bundles have to be downloaded again, which shows that the files are really gone.
  EXPECT_GT(size->result, 0);
}

TEST_F(BundleCatalogTest, ScenesAtOnePathInTwoBundlesStayApart) {
  // The same inner path as the fixture's scene with different contents, so a lookup by path alone
  // would confuse the two.
  const std::string other = BundleFile::Write({{"scenes/Nigeria.json", "drummer"}});
  std::string error;
  // Starts from the fixture's catalog, so the original entries stay valid beside the new one.
  auto c = CatalogFile::Parse(catalogJson, error);
  ASSERT_TRUE(c) << error;
  c->AddBundle({"other",
                "bundles/other.bundle",
                static_cast<std::int64_t>(other.size()),
                Sha256Hex(other),
                {}});
  c->AddEntry({"Experiences/Other", "", "scene", "other", "scenes/Nigeria.json", {}});
  fetcher->replies[kCatalogUrl] = {c->ToJson()};
  fetcher->replies["https://cdn.test/remote/bundles/other.bundle"] = {other};
  auto catalog = Make();
  auto nigeria = catalog->LoadScene("Experiences/Nigeria", engine::LoadSceneMode::Additive);
  // The guid names the scene that is already being loaded by address, so two loads of one scene
  // overlap.
  auto twice = catalog->LoadScene("guid-n", engine::LoadSceneMode::Additive);
  auto drums = catalog->LoadScene("Experiences/Other", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(Finish(nigeria) && Finish(twice) && Finish(drums));
  ASSERT_TRUE(nigeria->succeeded() && twice->succeeded() && drums->succeeded())
      << nigeria->error() << twice->error() << drums->error();
  EXPECT_NE(nigeria->result.Get(), drums->result.Get());
  // Two roots, dancer and floor. A second load merged into this scene would make it four, and the
  // drummer would make it three.
  EXPECT_EQ(nigeria->result->GetRootObjects().size(), 2u);
  ASSERT_EQ(drums->result->GetRootObjects().size(), 1u);
  EXPECT_EQ(drums->result->GetRootObjects()[0]->name(), "drummer");
}

TEST_F(BundleCatalogTest, UnknownKeysAndWrongTypesFail) {
  auto catalog = Make();
  auto unknown = catalog->LoadScene("nothing", engine::LoadSceneMode::Additive);
  auto notScene = catalog->LoadScene("Data/Nigeria", engine::LoadSceneMode::Additive);
  // Only one entry carries this label, yet loading refuses it, while size and download requests
  // accept labels.
  auto label = catalog->LoadScene("experience", engine::LoadSceneMode::Additive);
  // An empty key matches no entry and ends as a failed query with -1, not as a size of 0.
  auto empty = catalog->GetDownloadSize("");
  ASSERT_TRUE(Finish(unknown) && Finish(notScene) && Finish(label) && Finish(empty));
  EXPECT_EQ(unknown->error(), "no catalog entry has the key 'nothing'");
  EXPECT_EQ(notScene->error(), "'Data/Nigeria' is not a scene");
  EXPECT_EQ(label->error(), "'experience' does not name one scene or asset");
  EXPECT_EQ(empty->result, -1);
}

// Needs no world and no frames, as the operation is completed by hand. A caller may thus add a
// handler without first checking whether the operation has already ended.
TEST(CatalogOperationTest, HandlersAddedAfterCompletionRunAtOnce) {
  engine::CatalogOperation op;
  int calls = 0;
  op.OnCompleted([&](engine::CatalogOperation&) { ++calls; });
  EXPECT_EQ(calls, 0);
  op.Succeed();
  EXPECT_EQ(calls, 1);
  op.OnCompleted([&](engine::CatalogOperation&) { ++calls; });
  // One more call, not two: the late handler runs by itself and the first is not repeated.
  EXPECT_EQ(calls, 2);
  op.Fail("late");  // a finished operation stays as it finished
  EXPECT_TRUE(op.succeeded());
}

}  // namespace
}  // namespace lumora::platform

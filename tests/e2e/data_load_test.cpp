// The data files' load state machine over the real web requests, files and dev server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/services/files.h"
#include "platform/devserver/dev_server.h"
#include "platform/files/local_file_system.h"
#include "platform/web/curl_web_requests.h"
#include "run_lumora.h"
#include "src/data/experience_data_manager.h"
#include "src/data/json_data_manager.h"
#include "src/framework/locale_manager.h"
#include "src/loading/end_point_data.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Remote data is version 2 and local data version 1, so the version numbers left after a load show
// which side was used.
const std::string kRemoteVersions = R"({"copyVersion":2,"contentVersion":2})";
const std::string kLocalVersions = R"({"copyVersion":1,"contentVersion":1})";
const std::string kRemoteCopy = R"({"data":{"HELLO":{"en":"remote hello"}}})";
const std::string kLocalCopy = R"({"data":{"HELLO":{"en":"local hello"}}})";
const std::string kRemoteContent =
    R"({"version":2,"experiences":{"data":[{"address":"NigeriaData","unlocked":true}]}})";
const std::string kLocalContent =
    R"({"version":1,"experiences":{"data":[{"address":"JapanData","unlocked":false}]}})";

// Makes the parent folders first, as opening a stream does not create them. The stream is a
// temporary, so the file is complete on return.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Looks at the last path segment, and any name but the first two counts as "n". A bare file name
// works too: with no slash, npos + 1 wraps to 0 and the whole name is kept.
std::string Letter(const std::string& url) {
  const std::string name = url.substr(url.find_last_of('/') + 1);
  return name == "versions.json" ? "v" : name == "copy.json" ? "c" : "n";
}

// Each case gets its own folders, server, world and preferences, runs one load to its end and
// compares the trail it left: the requests in order, the cached files, the versions, the merge and
// the setup mark.
TEST(DataLoadOnTheDevServer, SourcesCacheWritesVersionsAndCompletionForEveryStartingPoint) {
  struct Case {
    bool remoteUp;
    bool localPresent;
    int storedVersions;
    bool firstSetup;
    const char* requests;  // v/c/n then R (remote), P (package) or C (cache)
    const char* cached;    // the files in the cache folder afterwards
    int versionsAfter;
    const char* fatal;
  };
  // The stored version decides between the first rows: 1 against the server's 2 fetches
  // everything, while 2 against 2 reads locally, from the package on a first setup and from the
  // cache later. In the fourth row the copy is missing, yet the versions file is already cached.
  // With the server down, the versions are asked for again locally.
  const Case cases[] = {
      {true, true, 1, true, "vR cR nR", "c n v", 2, ""},
      {true, true, 2, true, "vR cP nP", "c n v", 2, ""},
      {true, true, 2, false, "vR cC nC", "c n v", 2, ""},
      {true, false, 2, true, "vR cP", "v", 2, "FATAL ERROR LOADING TRANSLATION DATA"},
      {false, true, 1, true, "vR vP cP nP", "c n v", 1, ""},
      {false, true, 1, false, "vR vC cC nC", "c n v", 1, ""},
      {false, false, 1, true, "vR vP", "", 1, "FATAL ERROR LOADING VERSION DATA"},
  };
  for (const Case& c : cases) {
    const fs::path root = fs::path(WriteTempFile("unused", "")).parent_path();
    const fs::path packaged = root / "packaged", cache = root / "data";
    Write(root / "remote" / "versions.json", kRemoteVersions);
    Write(root / "remote" / "copy.json", kRemoteCopy);
    Write(root / "remote" / "content.json", kRemoteContent);
    fs::create_directories(packaged);
    fs::create_directories(cache);
    if (c.localPresent) {
      // A first setup starts with an empty cache; a later one finds the files in both folders.
      for (const fs::path& folder :
           c.firstSetup ? std::vector{packaged} : std::vector{packaged, cache}) {
        Write(folder / "versions.json", kLocalVersions);
        Write(folder / "copy.json", kLocalCopy);
        Write(folder / "content.json", kLocalContent);
      }
    }
    // Port 0 lets the system pick a free one, so the address is known only after Start.
    platform::DevServer server({root / "remote", "127.0.0.1", 0, {}});
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    // Taken before the server stops, so the manager still gets a well-formed address and fails on
    // the connection.
    const std::string remoteBase = server.baseUrl();
    if (!c.remoteUp) server.Stop();  // nothing listens there any more

    engine::FrameRunner runner;
    engine::World& world = runner.world();
    auto web = std::make_shared<platform::CurlWebRequests>();
    world.AddFrameHook(engine::FrameStage::Poll, [&web] {
      web->WaitForActivity(20ms);  // waits on the sockets, not on a clock
      web->Poll();
    });
    platform::LocalFileSystem files(cache, packaged);
    std::map<std::string, std::string> prefs;
    int copyVersion = c.storedVersions, contentVersion = c.storedVersions;
    // This mark is what makes the manager treat the start as a later one.
    if (!c.firstSetup) prefs[JSONDataManager::DATA_INIT_KEY] = JSONDataManager::DATA_INIT_VALUE;
    std::vector<std::string> requests;

    JsonDataSources s;
    s.get = [&](const std::string& url, JsonDataSources::GetDone done) {
      // Noted before the request is sent, so failed ones are in the list as well. The scheme is
      // tested first; a file URL is then the package if it contains that folder's path, and
      // otherwise the cache.
      requests.push_back(Letter(url) + (url.rfind("http", 0) == 0                          ? "R"
                                        : url.find(packaged.string()) != std::string::npos ? "P"
                                                                                           : "C"));
      // The callback is captured by value because the answer arrives in a later frame, after this
      // function has returned. On failure its second argument carries the error in place of the
      // text.
      web->Get(url)->OnCompleted([done](engine::WebRequest& r) {
        done(r.succeeded(), r.succeeded() ? std::string(r.text()) : r.error());
      });
    };
    s.writeCache = [&](const std::string& name, std::string_view bytes, std::string& e) {
      return files.WriteAtomically(cache / name, bytes, e);
    };
    // The package is given as a URL but the cache as a plain path.
    s.streamingAssetsUrl = engine::FileUrl(packaged);
    s.persistentDataPath = cache.string();
    s.hasPreference = [&](const std::string& key) { return prefs.count(key) > 0; };
    s.setPreference = [&](const std::string& key, const std::string& v) { prefs[key] = v; };
    s.storedCopyVersion = [&] { return copyVersion; };
    s.storedContentVersion = [&] { return contentVersion; };
    s.setCopyVersion = [&](int v) { copyVersion = v; };
    s.setContentVersion = [&](int v) { contentVersion = v; };

    auto& object = world.CreateObject("data");
    auto* manager = &object.AddComponent<JSONDataManager>();
    manager->localeManager = &object.AddComponent<LocaleManager>();
    auto* experiences = &object.AddComponent<ExperienceDataManager>();
    int merged = 0;
    experiences->mergeIntoProgress = [&](const ContentList&) { ++merged; };
    manager->experienceDataManager = experiences;
    auto& endpoint = world.assets().Create<EndPointData>("endpoint");
    auto& base = world.assets().Create<StringData>("base");
    base.Value = remoteBase;
    endpoint.cloudFrontEndPointDev = &base;
    manager->remoteDataLocation = &endpoint;
    // Each of the manager's three name fields is pointed at a new asset that holds the file's
    // name.
    for (auto [field, name] : {std::pair{&manager->versionsFileName, "versions.json"},
                               std::pair{&manager->translationsFileName, "copy.json"},
                               std::pair{&manager->contentListFileName, "content.json"}}) {
      auto& data = world.assets().Create<StringData>(name);
      data.Value = name;
      *field = &data;
    }
    // Has to exist before the manager wakes, or errors logged at once would be missed.
    engine::LogCapture logs(world.log());
    // The sources must be in place before ManagedAwake. They refer to this iteration's local
    // variables, so they are valid only until it ends.
    manager->sources = s;
    manager->ManagedAwake();
    // A failed load does not reach COMPLETE, so the fatal log line ends the wait too; otherwise
    // those cases would run up to the limit.
    runner.RunUntil(
        [&] {
          return manager->state == JSONDataManager::LoadingState::COMPLETE ||
                 logs.ContainsText("FATAL");
        },
        600);

    std::string cachedFiles, joined;
    // This order gives the letters as "c n v", the way the table writes them.
    for (const char* name : {"copy.json", "content.json", "versions.json"}) {
      if (fs::exists(cache / name))
        cachedFiles += std::string(cachedFiles.empty() ? "" : " ") + Letter(name);
    }
    for (const auto& r : requests) joined += (joined.empty() ? "" : " ") + r;
    const std::string label = std::string(c.requests) + (c.firstSetup ? " first" : " later");
    EXPECT_EQ(joined, c.requests) << label;
    EXPECT_EQ(cachedFiles, c.cached) << label;
    EXPECT_EQ(copyVersion, c.versionsAfter) << label;
    EXPECT_EQ(contentVersion, c.versionsAfter) << label;
    const bool completes = std::string(c.fatal).empty();
    // A finished load merges the content exactly once, a failed one not at all.
    EXPECT_EQ(merged, completes ? 1 : 0) << label;
    // The mark is set on completion or was there from the start. A first setup that fails leaves
    // it unset, so the next start counts as a first setup again.
    EXPECT_EQ(prefs.count(JSONDataManager::DATA_INIT_KEY) == 1, completes || !c.firstSetup)
        << label;
    if (!completes) EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.fatal)) << label;
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace lumora::testing

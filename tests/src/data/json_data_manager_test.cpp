/*
 * Runs the start-up data load on a fake device and checks where each file is read from, what is
 * cached and which versions are stored. The load fetches the versions first, then the copy, then
 * the content, choosing between the remote and a local folder by comparing versions. The local
 * folder is the package on a first setup and the cache later. FakeDevice records the requests and
 * writes, while LoadRig connects it to the managers and counts completions. Tests set up the
 * device before calling Load, which starts everything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/data/json_data_manager.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;
using LoadState = JSONDataManager::LoadingState;

// Ends in a slash while the two local bases do not; Strip evens this out.
constexpr const char* kRemote = "http://remote/data/";
constexpr const char* kPackaged = "file:///pkg";
constexpr const char* kPersistent = "/data";

// Remote and local bodies differ in version, text and address, so a result shows which source it
// came from.
const std::string kRemoteVersions = R"({"copyVersion":2,"contentVersion":2})";
const std::string kLocalVersions = R"({"copyVersion":1,"contentVersion":1})";
const std::string kRemoteCopy = R"({"data":{"HELLO":{"en":"remote hello"}}})";
const std::string kLocalCopy = R"({"data":{"HELLO":{"en":"local hello"}}})";
const std::string kRemoteContent =
    R"({"version":2,"experiences":{"data":[{"address":"NigeriaData","unlocked":true}]}})";
const std::string kLocalContent =
    R"({"version":1,"experiences":{"data":[{"address":"JapanData","unlocked":false}]}})";

// The device as the load sees it: a remote folder, the packaged files, the cache folder, the
// preferences and the stored versions. Every request is noted by where it went:
// v/c/n (versions, copy, content) followed by R (remote), P (package) or C (cache).
struct FakeDevice {
  bool remoteUp = true;
  std::map<std::string, std::string> remote{{"versions.json", kRemoteVersions},
                                            {"copy.json", kRemoteCopy},
                                            {"content.json", kRemoteContent}};
  std::map<std::string, std::string> packaged{{"versions.json", kLocalVersions},
                                              {"copy.json", kLocalCopy},
                                              {"content.json", kLocalContent}};
  std::map<std::string, std::string> cache;
  std::map<std::string, std::string> prefs;
  std::vector<std::string> requests;
  std::vector<std::string> cacheWrites;
  int copyVersion = 1;
  int contentVersion = 1;

  // Any name other than the two tested counts as content, so a request for some unexpected file
  // would show up as n.
  static std::string Letter(const std::string& name) {
    return name == "versions.json" ? "v" : name == "copy.json" ? "c" : "n";
  }
  static bool Strip(const std::string& url, const std::string& base, std::string& name) {
    if (url.rfind(base, 0) != 0) return false;
    name = url.substr(base.size());
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    return true;
  }

  // The callbacks capture this device and read its fields when called, so it must stay in place
  // for as long as the manager may use them.
  JsonDataSources Sources() {
    JsonDataSources s;
    // Answers before returning, so done runs inside the call to get. The load must cope with a
    // reply that comes at once.
    s.get = [this](const std::string& url, JsonDataSources::GetDone done) {
      std::string name;
      const std::map<std::string, std::string>* folder = nullptr;
      std::string where;
      if (Strip(url, kRemote, name)) {
        folder = remoteUp ? &remote : nullptr;
        where = "R";
      } else if (Strip(url, kPackaged, name)) {
        folder = &packaged;
        where = "P";
      } else if (Strip(url, std::string("file://") + kPersistent, name)) {
        folder = &cache;
        where = "C";
      }
      // Recorded before the answer is chosen, so failed requests are part of the expected strings
      // as well.
      requests.push_back(Letter(name) + where);
      // A null folder means the remote is down or the URL matches no base. A file absent from a
      // reachable folder gives the 404 below instead.
      if (!folder) return done(false, "Cannot connect to destination host");
      const auto it = folder->find(name);
      if (it == folder->end()) return done(false, "HTTP/1.1 404 Not Found");
      done(true, it->second);
    };
    // Goes into the same map that cache URLs are read from, so a file written here could be read
    // back later in the load.
    s.writeCache = [this](const std::string& name, std::string_view bytes, std::string&) {
      cache[name] = std::string(bytes);
      cacheWrites.push_back(Letter(name));
      return true;
    };
    s.streamingAssetsUrl = kPackaged;
    s.persistentDataPath = kPersistent;
    s.hasPreference = [this](const std::string& key) { return prefs.count(key) > 0; };
    s.setPreference = [this](const std::string& key, const std::string& v) { prefs[key] = v; };
    s.storedCopyVersion = [this] { return copyVersion; };
    s.storedContentVersion = [this] { return contentVersion; };
    s.setCopyVersion = [this](int v) { copyVersion = v; };
    s.setContentVersion = [this](int v) { contentVersion = v; };
    return s;
  }
};

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// A JSON data manager with its locale and experience managers, on a fake device.
struct LoadRig {
  LoadRig() {
    auto& object = world.CreateObject("data");
    locale = &object.AddComponent<LocaleManager>();
    experiences = &object.AddComponent<ExperienceDataManager>();
    // Takes the place of the merge into the user's progress: the lists are kept, so a test sees
    // both their content and how often they were delivered.
    experiences->mergeIntoProgress = [this](const ContentList& list) { merged.push_back(list); };
    manager = &object.AddComponent<JSONDataManager>();
    manager->localeManager = locale;
    manager->experienceDataManager = experiences;
    auto& endpoint = world.assets().Create<EndPointData>("endpoint");
    auto& base = world.assets().Create<StringData>("dev-base");
    base.Value = kRemote;
    endpoint.cloudFrontEndPointDev = &base;
    manager->remoteDataLocation = &endpoint;
    manager->versionsFileName = &Name("versions.json");
    manager->translationsFileName = &Name("copy.json");
    manager->contentListFileName = &Name("content.json");
    JSONDataManager::StaticEvents(world).AppDataInitialised.Add([this] { ++initialised; });
  }
  StringData& Name(const char* value) {
    auto& data = world.assets().Create<StringData>(value);
    data.Value = value;
    return data;
  }
  void Load() {
    // The manager needs its sources before ManagedAwake begins the load.
    manager->sources = device.Sources();
    manager->ManagedAwake();
    runner.RunFrames(10);
  }

  // Declared before the runner and so destroyed after it, which keeps the device alive while
  // components still hold callbacks into it.
  FakeDevice device;
  FrameRunner runner;
  engine::World& world = runner.world();
  LocaleManager* locale = nullptr;
  ExperienceDataManager* experiences = nullptr;
  JSONDataManager* manager = nullptr;
  std::vector<ContentList> merged;
  int initialised = 0;
};

// Covers all sixteen combinations of remote up or down, local files present or absent, stored
// version below or equal to the remote's, and first or later setup.
TEST(JsonDataLoad, SourcesCacheWritesVersionsAndCompletionForEveryStartingPoint) {
  struct Case {
    bool remoteUp;
    bool localPresent;   // the packaged files (first setup) or the cached ones
    int storedVersions;  // 1: below the remote's 2; 2: equal to it
    bool firstSetup;
    const char* requests;
    const char* cacheWrites;
    int copyVersionAfter;
    int contentVersionAfter;
    const char* fatal;  // empty when the load completes
  };
  // In the second row the versions are equal, so copy and content come from the package, and being
  // a first setup it still caches all three. The fourth row reads them from the cache and writes
  // back only the versions file. In the sixth the package has no copy, so the load stops before
  // asking for content, with the versions file already cached.
  const Case cases[] = {
      {true, true, 1, true, "vR cR nR", "v c n", 2, 2, ""},
      {true, true, 2, true, "vR cP nP", "v c n", 2, 2, ""},
      {true, true, 1, false, "vR cR nR", "v c n", 2, 2, ""},
      {true, true, 2, false, "vR cC nC", "v", 2, 2, ""},
      {true, false, 1, true, "vR cR nR", "v c n", 2, 2, ""},
      {true, false, 2, true, "vR cP", "v", 2, 2, "FATAL ERROR LOADING TRANSLATION DATA"},
      {true, false, 1, false, "vR cR nR", "v c n", 2, 2, ""},
      {true, false, 2, false, "vR cC", "v", 2, 2, "FATAL ERROR LOADING TRANSLATION DATA"},
      {false, true, 1, true, "vR vP cP nP", "v c n", 1, 1, ""},
      {false, true, 2, true, "vR vP cP nP", "v c n", 2, 2, ""},
      {false, true, 1, false, "vR vC cC nC", "", 1, 1, ""},
      {false, true, 2, false, "vR vC cC nC", "", 2, 2, ""},
      {false, false, 1, true, "vR vP", "", 1, 1, "FATAL ERROR LOADING VERSION DATA"},
      {false, false, 2, true, "vR vP", "", 2, 2, "FATAL ERROR LOADING VERSION DATA"},
      {false, false, 1, false, "vR vC", "", 1, 1, "FATAL ERROR LOADING VERSION DATA"},
      {false, false, 2, false, "vR vC", "", 2, 2, "FATAL ERROR LOADING VERSION DATA"},
  };
  for (const Case& c : cases) {
    LoadRig t;
    LogCapture logs(t.world.log());
    t.device.remoteUp = c.remoteUp;
    t.device.copyVersion = t.device.contentVersion = c.storedVersions;
    if (!c.firstSetup) {
      // The marker's presence makes this a later run, whose local files are in the cache; copying
      // the package there gives it the version 1 files.
      t.device.prefs[JSONDataManager::DATA_INIT_KEY] = "youbetcha";
      t.device.cache = t.device.packaged;
    }
    if (!c.localPresent) {
      // Empties both folders, so whichever one the setup type selects has nothing to offer; the
      // remote files are untouched.
      t.device.packaged.clear();
      t.device.cache.clear();
    }
    t.Load();

    const std::string label = std::string(c.requests) + (c.firstSetup ? " first" : " later");
    EXPECT_EQ(Join(t.device.requests), c.requests) << label;
    EXPECT_EQ(Join(t.device.cacheWrites), c.cacheWrites) << label;
    EXPECT_EQ(t.device.copyVersion, c.copyVersionAfter) << label;
    EXPECT_EQ(t.device.contentVersion, c.contentVersionAfter) << label;
    const bool completes = std::string(c.fatal).empty();
    EXPECT_EQ(t.initialised, completes ? 1 : 0) << label;
    EXPECT_EQ(t.manager->state == LoadState::COMPLETE, completes) << label;
    // A first setup that fails must not leave the marker, so that the next run is again a first
    // setup. On a later run it was there from the start and stays.
    EXPECT_EQ(t.device.prefs.count("DataInitDone") == 1, completes || !c.firstSetup) << label;
    if (completes) {
      EXPECT_EQ(t.device.prefs["DataInitDone"], "youbetcha") << label;
      EXPECT_EQ(logs.Count(LogLevel::Error), 0u) << label;
      ASSERT_EQ(t.merged.size(), 1u) << label;
    } else {
      EXPECT_TRUE(logs.Contains(LogLevel::Error, c.fatal)) << label;
      EXPECT_TRUE(t.merged.empty()) << label;
    }
  }
}

// Inheriting the rig lets the tests use its members directly, and gtest builds a new fixture for
// each test, so no device state carries over.
class JsonDataLoadTest : public ::testing::Test, protected LoadRig {};

TEST_F(JsonDataLoadTest, RemoteCopyAndContentReachTheirOwners) {
  Load();
  EXPECT_EQ(locale->GetLocalisedString("HELLO"), "remote hello");
  ASSERT_EQ(merged.size(), 1u);
  // NigeriaData is listed in the remote content only; the local file has JapanData.
  EXPECT_EQ(merged[0].experiences.data.at(0).address, "NigeriaData");
  EXPECT_EQ(experiences->version, 2);
}

TEST_F(JsonDataLoadTest, LogsTheFilesItLoadsAndTheVersionsItCompares) {
  LogCapture logs(world.log());
  Load();
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "LOADING FILE :: http://remote/data/versions.json"));
  // The local number is the device's stored copy version, 1, and the remote one comes from the
  // versions file just fetched.
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "Translations versions : Local = 1 : Remote = 2"));
}

TEST_F(JsonDataLoadTest, RemoteFailureFallsBackWithTheSpecifiedWarning) {
  device.remoteUp = false;
  device.prefs["DataInitDone"] = "youbetcha";
  device.cache = device.packaged;
  LogCapture logs(world.log());
  Load();
  EXPECT_TRUE(logs.Contains(LogLevel::Warning,
                            "Error Loading remote version data :: \n"
                            "Cannot connect to destination host"));
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "LOADING FILE :: file:///data/versions.json"));
}

// A reply that arrives but does not parse, or breaks the content rules, counts as that
// file's load error: it is not cached, its version is not stored, and the local copy is used.
TEST(JsonDataLoad, BadRemoteBodiesAreNeitherCachedNorRecorded) {
  // Twenty-five entries are one more than the slots can hold. The string is declared outside the
  // table because a case keeps a pointer to its characters.
  std::string tooMany = R"({"version":2,"experiences":{"data":[)";
  for (int i = 0; i < 25; ++i) tooMany += std::string(i ? "," : "") + R"({"address":"A"})";
  tooMany += "]}}";
  struct Case {
    const char* copy;
    const char* content;
    const char* warning;
    const char* requests;
  };
  // A null body leaves that remote file good. Bad copy is replaced from the cache at once, before
  // content is requested, hence cC ahead of nR; bad content adds nC at the end. The last case
  // fails on its month, 13.
  const Case cases[] = {
      {"{\"data\":", nullptr, "Error loading copy :: \n", "vR cR cC nR"},
      {"[1,2]", nullptr, "Error loading copy :: \ncopy file: no \"data\" object", "vR cR cC nR"},
      {nullptr, "{\"version\":\"two\"}", "Error loading content :: \ncontent file: version",
       "vR cR nR nC"},
      {nullptr, tooMany.c_str(), "25 entries, at most 24 slots", "vR cR nR nC"},
      {nullptr,
       R"({"experiences":{"data":[{"address":"A","unlocked_date":"2026-13-01T00:00:00"}]}})",
       "experiences.data[0].unlocked_date: not a date", "vR cR nR nC"},
  };
  for (const Case& c : cases) {
    LoadRig t;
    LogCapture logs(t.world.log());
    t.device.prefs["DataInitDone"] = "youbetcha";
    t.device.cache = t.device.packaged;
    if (c.copy) t.device.remote["copy.json"] = c.copy;
    if (c.content) t.device.remote["content.json"] = c.content;
    t.Load();
    EXPECT_EQ(Join(t.device.requests), c.requests) << c.warning;
    EXPECT_TRUE(logs.ContainsText(c.warning)) << c.warning;
    // One bad remote file does not stop the load, since the local copy can stand in for it.
    EXPECT_EQ(t.initialised, 1) << c.warning;
    if (c.copy) {
      EXPECT_EQ(t.device.cache["copy.json"], kLocalCopy);
      // The remote announced version 2, but 1 stays stored, so the next run still finds the remote
      // newer and tries it again.
      EXPECT_EQ(t.device.copyVersion, 1);
      EXPECT_EQ(t.locale->GetLocalisedString("HELLO"), "local hello");
    } else {
      EXPECT_EQ(t.device.cache["content.json"], kLocalContent);
      EXPECT_EQ(t.device.contentVersion, 1);
      EXPECT_EQ(t.merged.at(0).experiences.data.at(0).address, "JapanData");
    }
  }
}

// On this first setup the remote is down and the package is empty, so two requests fail, vR and
// vP, and the state stays where the second one failed.
TEST_F(JsonDataLoadTest, NothingMovesAfterAFatalError) {
  device.remoteUp = false;
  device.packaged.clear();
  Load();
  EXPECT_EQ(manager->state, LoadState::LOADING_VERSIONS_LOCAL);
  // A valid versions body arriving now would normally lead on to the copy. The request count
  // staying at two shows that it is ignored.
  JSONDataManager::StaticEvents(world).LoadComplete.Raise(kLocalVersions);
  runner.RunFrames(5);
  EXPECT_EQ(device.requests.size(), 2u);
  EXPECT_EQ(initialised, 0);
}

}  // namespace
}  // namespace lumora

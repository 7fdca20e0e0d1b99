// The data load and the analytics on the world's own services, as a real run sets them up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/files.h"
#include "engine/services/memory_preferences.h"
#include "engine/services/recording_host.h"
#include "engine/services/web_requests.h"
#include "src/app/native_bridge.h"
#include "src/data/data_manager.h"
#include "src/tracking/app_tracking.h"

namespace lumora {
namespace {

using ::testing::ElementsAre;

// Answers file and http URLs from a map in the next poll; anything else is a network error.
class MapWebRequests final : public engine::WebRequests {
 public:
  // Keyed by the full URL; a test makes a file unreachable simply by leaving it out.
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;

  std::shared_ptr<engine::WebRequest> Get(std::string url) override {
    // Noted before the outcome is known, so failed requests appear in the order of asking too.
    asked.push_back(url);
    auto request = std::make_shared<engine::WebRequest>(url);
    pending_.push_back(request);
    return request;
  }
  void Poll() override {
    // The list is moved out first, so a Get made while these requests finish waits for the next
    // Poll and does not disturb the loop. The clear gives the moved-from vector a definite empty
    // state.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& r : due) {
      const auto it = files.find(r->url());
      if (it == files.end()) {
        r->Finish(true, "Cannot connect to destination host");
      } else {
        r->AppendBody(it->second);
        r->Finish(false, "");
      }
    }
  }
  std::size_t activeCount() const override { return pending_.size(); }

 private:
  std::vector<std::shared_ptr<engine::WebRequest>> pending_;
};

// Keeps written files in memory under their full path. Creating a directory succeeds without
// recording anything, so Exists answers for files alone.
class MapFileSystem final : public engine::FileSystem {
 public:
  std::filesystem::path data = "/data";
  std::filesystem::path packaged = "/pkg";
  std::map<std::string, std::string> written;

  const std::filesystem::path& persistentDataPath() const override { return data; }
  const std::filesystem::path& packagedPath() const override { return packaged; }
  bool Exists(const std::filesystem::path& p) const override {
    return written.count(p.string()) > 0;
  }
  bool CreateDirectories(const std::filesystem::path&, std::string&) override { return true; }
  bool WriteAtomically(const std::filesystem::path& p, std::string_view bytes,
                       std::string&) override {
    written[p.string()] = std::string(bytes);
    return true;
  }
  std::optional<std::string> ReadAll(const std::filesystem::path& p,
                                     std::string& error) const override {
    const auto it = written.find(p.string());
    // The comma expression fills in the error text and then returns an empty optional.
    if (it == written.end()) return error = "missing", std::nullopt;
    return it->second;
  }
};

const char* kVersions = R"({"copyVersion":1,"contentVersion":1})";
const char* kCopy = R"({"data":{"HELLO":{"en":"hello"}}})";
// The tests compare cached files with these constants character by character, so the load must
// store the bytes as they came.
const char* kContent =
    R"({"version":1,"experiences":{"data":[{"address":"NigeriaData","unlocked":true}]}})";

// A data manager with its locale, experience and JSON managers, on the world's services.
struct DeviceRig {
  // Wires the managers but leaves ManagedAwake to the test, which can first add remote files or
  // change fields.
  DeviceRig() {
    engine::ProvideService<engine::WebRequests>(world, web);
    engine::ProvideService<engine::FileSystem>(world, files);
    engine::ProvideService<engine::Preferences>(world, prefs);
    // This fake finishes requests only in Poll, so without the hook no reply would arrive and the
    // load would stand still.
    world.AddFrameHook(engine::FrameStage::Poll, [this] { web->Poll(); });
    // No remote URL is listed, so the remote location is down unless a test adds one.
    web->files = {{"file:///pkg/versions.json", kVersions},
                  {"file:///pkg/copy.json", kCopy},
                  {"file:///pkg/content.json", kContent}};
    auto& object = world.CreateObject("DataManager");
    json = &object.AddComponent<JSONDataManager>();
    json->localeManager = &object.AddComponent<LocaleManager>();
    json->experienceDataManager = &object.AddComponent<ExperienceDataManager>();
    data = &object.AddComponent<DataManager>();
    data->appData = &world.assets().Create<AppData>("app-data");
    auto& endpoint = world.assets().Create<EndPointData>("endpoint");
    auto& base = world.assets().Create<StringData>("remote");
    base.Value = "http://remote/";
    endpoint.cloudFrontEndPointDev = &base;
    json->remoteDataLocation = &endpoint;
    json->versionsFileName = &Name("versions.json");
    json->translationsFileName = &Name("copy.json");
    json->contentListFileName = &Name("content.json");
    // The count shows that the load completed, and that it did so only once.
    JSONDataManager::StaticEvents(world).AppDataInitialised.Add([this] { ++initialised; });
  }
  // The asset is created under the same text that it holds. The world's asset database owns it, so
  // the returned reference stays usable after this call.
  StringData& Name(const char* value) {
    auto& d = world.assets().Create<StringData>(value);
    d.Value = value;
    return d;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<MapWebRequests> web = std::make_shared<MapWebRequests>();
  std::shared_ptr<MapFileSystem> files = std::make_shared<MapFileSystem>();
  std::shared_ptr<engine::MemoryPreferences> prefs = std::make_shared<engine::MemoryPreferences>();
  JSONDataManager* json = nullptr;
  DataManager* data = nullptr;
  int initialised = 0;
};

TEST(DeviceSourcesTest, FirstRunReadsThePackageCachesItAndMergesTheContent) {
  DeviceRig rig;
  rig.data->ManagedAwake();
  // Each reply takes a Poll of its own, because the next file is requested after the one before
  // it; ten frames leave room for all five requests.
  rig.runner.RunFrames(10);
  // A first run reads the packaged resource list first (there is none here); then, the remote
  // location being down, every file falls back to the packaged copy.
  EXPECT_THAT(rig.web->asked,
              ElementsAre("file:///pkg/ResourcesList", "http://remote/versions.json",
                          "file:///pkg/versions.json", "file:///pkg/copy.json",
                          "file:///pkg/content.json"));
  EXPECT_EQ(rig.initialised, 1);
  EXPECT_EQ(rig.files->written.at("/data/copy.json"), kCopy);
  EXPECT_EQ(rig.files->written.at("/data/content.json"), kContent);
  // This marker is what makes the next run count as a later one instead of a first setup.
  EXPECT_EQ(rig.prefs->GetString(JSONDataManager::DATA_INIT_KEY), JSONDataManager::DATA_INIT_VALUE);
  // The content file reached the user's progress and the views' list.
  ASSERT_TRUE(rig.data->userData);
  EXPECT_EQ(rig.data->userData->slots()[0].address, "NigeriaData");
  ASSERT_TRUE(rig.data->appData->experienceDataList);
}

TEST(DeviceSourcesTest, NewerRemoteVersionsAreFetchedAndStoredInTheProgress) {
  DeviceRig rig;
  // Copy version 3 is above the stored one, so the copy comes from the remote. Content version 1
  // is not, so the content is read from the package without asking the remote for it.
  rig.web->files["http://remote/versions.json"] = R"({"copyVersion":3,"contentVersion":1})";
  rig.web->files["http://remote/copy.json"] = kCopy;
  rig.data->ManagedAwake();
  rig.runner.RunFrames(10);
  EXPECT_EQ(rig.initialised, 1);
  EXPECT_THAT(rig.web->asked,
              ElementsAre("file:///pkg/ResourcesList", "http://remote/versions.json",
                          "http://remote/copy.json", "file:///pkg/content.json"));
  EXPECT_EQ(rig.data->userData->copyVersion, 3);
  // Saved with the record: a restart reads it back.
  EXPECT_EQ(UserData::GetUserData(*rig.prefs, rig.world.log()).copyVersion, 3);
}

TEST(DeviceSourcesTest, AppTrackingReportsThroughTheBridgeUnlessATestSetsAHost) {
  engine::FrameRunner runner;
  auto host = std::make_shared<engine::RecordingHost>();
  host->AddClass(NativeBridge::ANDROIDS_PLEXA_BRIDGE);
  engine::ProvideService<engine::Host>(runner.world(), host);
  auto& tracking = runner.world().CreateObject("Tracking").AddComponent<AppTracking>();
  tracking.ManagedAwake();
  tracking.TrackScreenEntry(AppScreen::Landing);
  // Waking up reports nothing by itself; the one call comes from the screen entry.
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "OnTrackingPage");
  EXPECT_EQ(host->calls()[0].args[0], "landing_main");

  std::vector<std::string> own;
  auto& tested = runner.world().CreateObject("Tested").AddComponent<AppTracking>();
  // Set before ManagedAwake, which has to leave a callback that is already there in place. The
  // recording host still shows one call at the end, so the report did not go to both.
  tested.host.OnTrackingPage = [&own](const std::string& id, const std::string&) {
    own.push_back(id);
  };
  tested.ManagedAwake();
  tested.TrackScreenEntry(AppScreen::Carousel);
  EXPECT_THAT(own, ElementsAre("carousel_main"));
  EXPECT_EQ(host->calls().size(), 1u);
}

TEST(DeviceSourcesTest, TheFirstSetupCopiesTheListedResourcesOnce) {
  DeviceRig rig;
  rig.json->sdkResourceFolder = "face";
  // The list mixes line endings and has a blank line. The carriage return must be cut from
  // model.bin, or neither its URL nor its target path would match.
  rig.web->files["file:///pkg/ResourcesList"] = "model.bin\r\n\nlandmarks.dat\n";
  rig.web->files["file:///pkg/face/model.bin"] = "MODEL";
  rig.web->files["file:///pkg/face/landmarks.dat"] = "MARKS";
  // Its text differs from the packaged MARKS, so an overwrite would show in the check below.
  rig.files->written["/data/face/landmarks.dat"] = "KEPT";  // already there: left alone
  engine::LogCapture capture(rig.world.log());
  rig.data->ManagedAwake();
  rig.runner.RunFrames(10);
  EXPECT_EQ(rig.files->written.at("/data/face/model.bin"), "MODEL");
  EXPECT_EQ(rig.files->written.at("/data/face/landmarks.dat"), "KEPT");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info,
                               "copying from file:///pkg/face/model.bin to /data/face/model.bin"));
  EXPECT_EQ(rig.initialised, 1) << "the load goes on after the copy";
}

}  // namespace
}  // namespace lumora

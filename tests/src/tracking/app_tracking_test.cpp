/*
 * Pins down the analytics reports as exact JSON strings, since key order and the quoting of
 * numbers are part of what is compared. The fixture builds an AppTracking under a registry and
 * replaces its two host callbacks, so that page and event reports land in one list in the order
 * they were sent. Tests call the Track methods, run frames where durations matter, and then
 * compare ids and payloads. State carries over between calls: the current screen, its suffix, and
 * the challenge or effect that is still running all shape later reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"
#include "src/tracking/click_tracker.h"

namespace lumora {
namespace {

using engine::FrameRunner;
using engine::SceneObject;
using ::testing::ElementsAre;

// A bare run of JSON members without braces or outer commas, because it closes an event payload
// but sits in the middle of a page payload.
constexpr const char* kPartner =
    R"("platform":"android","implementation_provider":"Trevik","partner_name":"Norvane")";

// For an event the id is the event's name, for a page it is the screen id; the payload is the
// complete JSON text.
struct Report {
  std::string kind;  // "page" or "event"
  std::string id;
  std::string payload;
};

// registry └─ tracking (AppTracking) reporting into `reports`.
class AppTrackingTest : public ::testing::Test {
 protected:
  // The registry stays inactive until both AppTracking and Managers are on it, so that neither
  // comes to life in a half-built tree. The hostname and the callbacks are set afterwards, before
  // any test sends a report.
  AppTrackingTest() {
    SceneObject& registry = world.CreateObject("registry");
    registry.SetActive(false);
    tracking = &world.CreateObject("tracking", &registry).AddComponent<AppTracking>();
    registry.AddComponent<Managers>();
    registry.SetActive(true);
    auto& hostname = world.assets().Create<StringData>("page-hostname");
    hostname.Value = "www.norvane.example/culture";
    tracking->pageHostname = &hostname;
    tracking->host.OnTrackingEvent = [this](const std::string& id, const std::string& p) {
      reports.push_back({"event", id, p});
    };
    tracking->host.OnTrackingPage = [this](const std::string& id, const std::string& p) {
      reports.push_back({"page", id, p});
    };
  }
  // Takes the members that come before the partner block, without braces or a trailing comma. Page
  // payloads can't use this, as they carry page_hostname and page_type after the partner block.
  std::string Event(const std::string& body) { return "{" + body + "," + kPartner + "}"; }

  FrameRunner runner;
  engine::World& world = runner.world();
  AppTracking* tracking = nullptr;
  std::vector<Report> reports;
};

TEST_F(AppTrackingTest, CarouselEntryPageIsByteExact) {
  tracking->TrackScreenEntry(AppScreen::Carousel);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, "page");
  EXPECT_EQ(reports[0].id, "carousel_main");
  EXPECT_EQ(reports[0].payload,
            R"({"event":"Screen","screen_id":"carousel_main","non_interaction":"1",)"
            R"("platform":"android","implementation_provider":"Trevik","partner_name":"Norvane",)"
            R"("page_hostname":"www.norvane.example/culture","page_type":"norvane_page"})");
}

// The first call sends a page report, so the five calls after it fill reports[1] to reports[5].
TEST_F(AppTrackingTest, PendingAttributesGoWithOneReportOnlyAndTheSuffixStays) {
  tracking->TrackScreenEntry(AppScreen::Carousel);
  tracking->TrackButonClicked("Download Lens NigeriaData");
  tracking->TrackCameraPermissionGranted();
  tracking->TrackEvent("Plain");
  tracking->TrackGalleryOpened("https://cdn/img.png", "JapanData", "Japan", "gallery_image");
  tracking->TrackEvent("Plain");
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[1].payload,
            Event(R"("event":"Button Clicked","screen_id":"carousel_main",)"
                  R"("link_tag":"Download Lens NigeriaData","non_interaction":"0")"));
  // The link_tag of the click before is gone, while the screen_id still ends in the "main" suffix
  // set by the screen entry.
  EXPECT_EQ(reports[2].payload,
            Event(R"("event":"Camera Permission Granted","screen_id":"carousel_main",)"
                  R"("non_interaction":"0")"));
  // non_interaction falls back to "1" here although the two reports before it sent "0", so that
  // value is not carried over either.
  EXPECT_EQ(reports[3].payload,
            Event(R"("event":"Plain","screen_id":"carousel_main","non_interaction":"1")"));
  EXPECT_EQ(reports[4].payload,
            Event(R"("event":"Gallery Opened","screen_id":"carousel_main",)"
                  R"("lens_id":"JapanData","lens_name":"Japan","source":"https://cdn/img.png",)"
                  R"("component_type":"gallery_image","non_interaction":"1")"));
  // An identical "Plain" event shows that the lens, source and component attributes of the gallery
  // report were dropped once sent.
  EXPECT_EQ(reports[5].payload, reports[3].payload);
}

TEST_F(AppTrackingTest, ExperienceRunReportsStagesWithDurationsOnTheGameClock) {
  // Eighths of a second add up exactly in the clock's float deltas.
  runner.SetDelta(0.125);
  // The lens entry reports the bare screen string as its screen_id, and uses it as lens_name as
  // well; the stages that follow add their own suffix, such as "_intro" or "_challenge".
  tracking->TrackLensEntry(AppScreen::Nigeria, "NigeriaData", false);
  tracking->TrackIntroStart("NigeriaData", "Nigeria");
  runner.RunFrames(8);  // 1 s
  tracking->TrackChallengeStart("NigeriaData", "Nigeria");
  runner.RunFrames(20);  // 2.5 s
  // Starting the effect closes the running challenge first, so this one call sends two reports.
  // The duration is 20 frames * 0.125 s = 2.5 s, counted from the challenge start and not from the
  // intro.
  tracking->TrackCameraEffectStart("NigeriaData", "Nigeria", "DancersLens");
  runner.RunFrames(6);  // 0.75 s
  tracking->TrackCameraEffectHeartbeat("NigeriaData", "Nigeria", "DancersLens");
  // A new intro ends the effect that is still running. Six frames give 0.75 s, measured from the
  // effect's start: the heartbeat in between does not reset it.
  tracking->TrackIntroStart("JapanData", "Japan");

  std::vector<std::string> ids;
  for (const Report& r : reports) ids.push_back(r.id);
  // Six calls make eight reports, the two extra ones being the "Finished" events that the next
  // stage triggers.
  EXPECT_THAT(ids,
              ElementsAre("Lens Started", "lens_nigeria_intro", "Challenge Started",
                          "Challenge Finished", "Camera Effect Started", "Camera Effect Hearbeat",
                          "Camera Effect Finished", "lens_nigeria_intro"));
  EXPECT_EQ(reports[0].payload,
            Event(R"("event":"Lens Started","screen_id":"lens_nigeria","lens_id":"NigeriaData",)"
                  R"("lens_name":"lens_nigeria","non_interaction":"0")"));
  EXPECT_EQ(reports[3].payload,
            Event(R"("event":"Challenge Finished","screen_id":"lens_nigeria_challenge",)"
                  R"("challenge_duration":"2.5","non_interaction":"1")"));
  EXPECT_EQ(reports[4].payload,
            Event(R"("event":"Camera Effect Started","screen_id":"lens_nigeria_effect",)"
                  R"("lens_id":"NigeriaData","lens_name":"Nigeria",)"
                  R"("camera_effect":"DancersLens","non_interaction":"1")"));
  EXPECT_EQ(reports[6].payload,
            Event(R"("event":"Camera Effect Finished","screen_id":"lens_nigeria_effect",)"
                  R"("reward_duration":"0.75","non_interaction":"1")"));
  // The screen_id still says Nigeria because it comes from the current screen, which the intro
  // call does not change, while lens_id and lens_name come from the arguments.
  EXPECT_EQ(reports[7].payload,
            R"({"event":"Screen","screen_id":"lens_nigeria_intro","lens_id":"JapanData",)"
            R"("lens_name":"Japan","non_interaction":"1",)" +
                std::string(kPartner) +
                R"(,"page_hostname":"www.norvane.example/culture","page_type":"norvane_page"})");
  EXPECT_FALSE(tracking->inChallenge);
  EXPECT_FALSE(tracking->inReward);
}

TEST_F(AppTrackingTest, LensDownloadedSuffixStaysUntilReplaced) {
  tracking->TrackScreenEntry(AppScreen::Carousel);
  // The suffix is taken from the lens name, not its id: "Sweden" turns "carousel_main" into
  // "carousel_Sweden", and the click that follows still reports it.
  tracking->TrackLensDownloaded("SwedenData", "Sweden");
  tracking->TrackButonClicked("Start Lens SwedenData");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[1].payload,
            Event(R"("event":"Lens Downloaded","screen_id":"carousel_Sweden",)"
                  R"("lens_id":"SwedenData","lens_name":"Sweden","non_interaction":"0")"));
  EXPECT_THAT(reports[2].payload, ::testing::HasSubstr(R"("screen_id":"carousel_Sweden")"));
}

TEST_F(AppTrackingTest, GalleryItemExitAndOutOfRangeScreens) {
  tracking->TrackScreenEntry(AppScreen::Gallery);
  // The last argument ends up in the screen id, so "3" gives "gallery_item_3", which is also the
  // id the report is sent under.
  tracking->TrackGalleryItem("https://cdn/v.mp4", "GreeceData", "Greece", "gallery_video", "3");
  // A fixed local time makes the exit timestamp comparable; it is written month first, so 1 June
  // 2026 becomes 06/01/2026.
  tracking->localNow = [] { return *engine::DateTime::FromParts(2026, 6, 1, 18, 30, 5); };
  tracking->TrackAppExit();
  // 12 is past the last screen and its screen string is empty, so the screen_id below consists of
  // the "_photo_preview" suffix alone.
  tracking->currentScreen = static_cast<AppScreen>(12);
  tracking->TrackPhotoShared("USAData", "USA", "Skate \"Face\"\n");
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[1].id, "gallery_item_3");
  EXPECT_THAT(reports[1].payload,
              ::testing::HasSubstr(R"("screen_id":"gallery_item_3","lens_id":"GreeceData",)"
                                   R"("lens_name":"Greece","source":"https://cdn/v.mp4",)"
                                   R"("component_type":"gallery_video","non_interaction":"1")"));
  EXPECT_EQ(reports[2].payload,
            Event(R"("event":"App Exited","screen_id":"gallery",)"
                  R"("timestamp":"06/01/2026 18:30:05","non_interaction":"1")"));
  // In this raw string the backslashes are literal: the quotes and the newline of the effect name
  // must arrive escaped, or the payload would not be valid JSON.
  EXPECT_EQ(reports[3].payload,
            Event(R"("event":"Photo Shared","screen_id":"_photo_preview","lens_id":"USAData",)"
                  R"("lens_name":"USA","camera_effect":"Skate \"Face\"\n","non_interaction":"0")"));
}

TEST_F(AppTrackingTest, ClickTrackerReportsOnlyATaggedPress) {
  auto& tagged = world.CreateObject("button").AddComponent<ClickTracker>();
  tagged.buttonTag = "Open Gallery";
  auto& untagged = world.CreateObject("plain").AddComponent<ClickTracker>();
  // The untagged press comes first, so a report it sent by mistake would show up in the count and
  // as reports[0].
  untagged.TrackClick();
  tagged.TrackClick();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].id, "Button Clicked");
  EXPECT_THAT(reports[0].payload, ::testing::HasSubstr(R"("link_tag":"Open Gallery")"));
}

// The reported string and the enum's name can differ, as SKorea shows. Values on either side of
// the range give an empty string instead of indexing out of bounds.
TEST(ScreenStrings, EveryScreenAndItsName) {
  EXPECT_EQ(ScreenString(AppScreen::SKorea), "lens_southkorea");
  EXPECT_EQ(ScreenName(AppScreen::SKorea), "SKorea");
  EXPECT_EQ(ScreenString(AppScreen::Landing), "landing");
  EXPECT_EQ(ScreenString(static_cast<AppScreen>(-1)), "");
  EXPECT_EQ(ScreenName(static_cast<AppScreen>(12)), "");
}

}  // namespace
}  // namespace lumora

/*
 * Builds analytics reports and passes them to the host. The Track methods fill in pending, set the
 * screen state and end in TrackEvent or TrackPage, which build the JSON payload, clear pending and
 * call the host. Since each report clears pending, a method that first closes a running challenge
 * or camera effect must fill in its own attributes after that. currentScreen and screenId outlast
 * a report and together name the place that later events are reported for.
 */
#include "src/tracking/app_tracking.h"

#include "engine/content/type_builder.h"

#include <chrono>

#include "engine/core/world.h"
#include "engine/text/number_format.h"
#include "src/app/native_bridge.h"

namespace lumora {

engine::DateTime AppTracking::DeviceLocalNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return engine::DateTime::FromUnixSecondsLocal(std::chrono::duration<double>(since).count());
}

void AppTracking::ManagedAwake() {
  engine::World* w = &world();
  // Each callback is filled in only if it is empty, so a host set before this call stays, and one
  // can be replaced without the other.
  if (!host.OnTrackingEvent) {
    host.OnTrackingEvent = [w](const std::string& eventId, const std::string& payload) {
      // The bridge is looked up for each report, so one that appears after ManagedAwake is still
      // used; while there is none, the report ends here.
      if (auto bridge = NativeBridge::Instance(*w)) bridge->OnTrackingEvent(eventId, payload);
    };
  }
  if (!host.OnTrackingPage) {
    host.OnTrackingPage = [w](const std::string& pageId, const std::string& payload) {
      if (auto bridge = NativeBridge::Instance(*w)) bridge->OnTrackingPage(pageId, payload);
    };
  }
}

double AppTracking::Now() const { return world().time().time; }

// A fresh PendingAttributes also puts nonInteraction back to "1", so a "0" holds for one report
// only.
void AppTracking::Forget() { pending = PendingAttributes{}; }

void AppTracking::TrackEvent(const std::string& eventId) {
  std::string screen = ScreenString(currentScreen);
  // The suffix narrows the screen: Japan with screenId "intro" gives "lens_japan_intro", and with
  // an empty screenId plain "lens_japan".
  if (!screenId.empty()) screen += "_" + screenId;
  const std::string payload = BuildEventPayload(eventId, screen, pending);
  // The payload is already built, so clearing here loses nothing; doing it before the host call
  // lets a report made from inside that call start with fresh attributes.
  Forget();
  if (host.OnTrackingEvent) {
    host.OnTrackingEvent(eventId, payload);
  } else {
    world().log().Warning("[AppTracking] no host for event " + eventId);
  }
}

void AppTracking::TrackPage(const std::string& pageId) {
  // A page report carries pageId as its screen id, without the screen and suffix that TrackEvent
  // joins; the callers in this class put both into pageId themselves.
  const std::string payload =
      BuildPagePayload(pageId, pending, pageHostname ? pageHostname->Value : "");
  Forget();
  if (host.OnTrackingPage) {
    host.OnTrackingPage(pageId, payload);
  } else {
    world().log().Warning("[AppTracking] no host for page " + pageId);
  }
}

void AppTracking::TrackScreenEntry(AppScreen screen) {
  currentScreen = screen;
  screenId = "main";
  TrackPage(ScreenString(currentScreen) + "_main");
}

void AppTracking::TrackGalleryItem(const std::string& url, const std::string& lensId,
                                   const std::string& lensName, const std::string& componentType,
                                   const std::string& id) {
  pending.galleryURL = url;
  pending.lensId = lensId;
  pending.lensName = lensName;
  pending.componentType = componentType;
  // The item's id goes into the page only: on the gallery screen, id "42" gives page
  // "gallery_item_42", while later events say "gallery_item".
  screenId = "item";
  TrackPage(ScreenString(currentScreen) + "_item_" + id);
}

void AppTracking::TrackIntroStart(const std::string& lensId, const std::string& lensName) {
  // This must come first: the closing event is reported under the old screenId and clears pending,
  // which would wipe the lens set below.
  if (inReward) TrackCameraEffectEnd();
  pending.lensId = lensId;
  pending.lensName = lensName;
  screenId = "intro";
  TrackPage(ScreenString(currentScreen) + "_intro");
}

void AppTracking::TrackAppExit() {
  // With no suffix the exit is reported for the bare screen, such as "carousel".
  screenId.clear();
  appExitTime = localNow();
  pending.timestamp = engine::FormatGeneralDateTime(appExitTime);
  TrackEvent("App Exited");
}

void AppTracking::TrackGalleryOpened(const std::string& url, const std::string& lensId,
                                     const std::string& lensName,
                                     const std::string& componentType) {
  pending.galleryURL = url;
  pending.lensId = lensId;
  pending.lensName = lensName;
  pending.componentType = componentType;
  TrackEvent("Gallery Opened");
}

void AppTracking::TrackButonClicked(const std::string& buttonTag) {
  pending.buttonTag = buttonTag;
  pending.nonInteraction = "0";
  TrackEvent("Button Clicked");
}

void AppTracking::TrackLensEntry(AppScreen screen, const std::string& lensId, bool isVisited) {
  currentScreen = screen;
  pending.lensId = lensId;
  // The lens name is the screen's analytics id here, "lens_japan" for Japan, not a name from the
  // caller; screenId keeps its earlier suffix.
  pending.lensName = ScreenString(screen);
  pending.nonInteraction = "0";
  TrackEvent(isVisited ? "Lens Opened" : "Lens Started");
}

void AppTracking::TrackChallengeStart(const std::string& lensId, const std::string& lensName) {
  challengeEntryTime = Now();
  inChallenge = true;
  // The effect is closed before the new lens and suffix are set, so "Camera Effect Finished" still
  // carries the old screenId.
  if (inReward) TrackCameraEffectEnd();
  pending.lensId = lensId;
  pending.lensName = lensName;
  screenId = "challenge";
  TrackEvent("Challenge Started");
}

void AppTracking::TrackChallengeEnd() {
  inChallenge = false;
  // A start at 12.5 and an end at 20.0 on the world's clock give a duration of 7.5. The start time
  // must come from an earlier TrackChallengeStart.
  pending.challengeDuration = engine::FormatFloat(static_cast<float>(Now() - challengeEntryTime));
  TrackEvent("Challenge Finished");
}

void AppTracking::TrackCameraEffectStart(const std::string& lensId, const std::string& lensName,
                                         const std::string& cameraEffect) {
  rewardEntryTime = Now();
  inReward = true;
  // A challenge still running ends when the effect begins. It is reported before SetEffect changes
  // screenId, and SetEffect then fills in the attributes which that report cleared.
  if (inChallenge) TrackChallengeEnd();
  SetEffect(lensId, lensName, cameraEffect, "effect");
  TrackEvent("Camera Effect Started");
}

void AppTracking::TrackCameraEffectEnd() {
  inReward = false;
  pending.rewardDuration = engine::FormatFloat(static_cast<float>(Now() - rewardEntryTime));
  TrackEvent("Camera Effect Finished");
}

// The suffix becomes screenId and stays after the report, so "photo_preview" also marks later
// events until another call replaces it.
void AppTracking::SetEffect(const std::string& lensId, const std::string& lensName,
                            const std::string& cameraEffect, const char* suffix) {
  pending.lensId = lensId;
  pending.lensName = lensName;
  pending.cameraEffect = cameraEffect;
  screenId = suffix;
}

void AppTracking::TrackCameraEffectUnlocked(const std::string& lensId, const std::string& lensName,
                                            const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "effect");
  TrackEvent("Camera Effect Unlocked");
}

void AppTracking::TrackCameraEffectHeartbeat(const std::string& lensId, const std::string& lensName,
                                             const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "effect");
  // The host's dashboards know the event by this spelling.
  TrackEvent("Camera Effect Hearbeat");
}

void AppTracking::TrackPhotoTaken(const std::string& lensId, const std::string& lensName,
                                  const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "effect");
  pending.nonInteraction = "0";
  TrackEvent("Photo Taken");
}

void AppTracking::TrackVideoTaken(const std::string& lensId, const std::string& lensName,
                                  const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "effect");
  pending.nonInteraction = "0";
  TrackEvent("Video Taken");
}

void AppTracking::TrackPhotoShared(const std::string& lensId, const std::string& lensName,
                                   const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "photo_preview");
  pending.nonInteraction = "0";
  TrackEvent("Photo Shared");
}

void AppTracking::TrackVideoShared(const std::string& lensId, const std::string& lensName,
                                   const std::string& cameraEffect) {
  SetEffect(lensId, lensName, cameraEffect, "video_preview");
  pending.nonInteraction = "0";
  TrackEvent("Video Shared");
}

void AppTracking::TrackCameraPermissionGranted() {
  pending.nonInteraction = "0";
  TrackEvent("Camera Permission Granted");
}

void AppTracking::TrackMicrophonePermissionGranted() {
  pending.nonInteraction = "0";
  TrackEvent("Microphone Permission Granted");
}

void AppTracking::TrackStoragePermissionGranted() {
  pending.nonInteraction = "0";
  TrackEvent("Storage Permission Granted");
}

void AppTracking::TrackLensDownloaded(const std::string& lensId, const std::string& lensName) {
  // The lens name serves as the suffix: "Japan" downloaded on the carousel screen gives
  // "carousel_Japan".
  screenId = lensName;
  pending.lensId = lensId;
  pending.lensName = lensName;
  pending.nonInteraction = "0";
  TrackEvent("Lens Downloaded");
}

void AppTracking::Describe(engine::TypeBuilder<AppTracking>& t) {
  t.base<TrevikManager>()
      .field("pageHostname", &AppTracking::pageHostname)
      .method("TrackScreenEntry", &AppTracking::TrackScreenEntry)
      .method("TrackButonClicked", &AppTracking::TrackButonClicked)
      .method("TrackEvent", &AppTracking::TrackEvent)
      .method("TrackPage", &AppTracking::TrackPage)
      .method("TrackAppExit", &AppTracking::TrackAppExit)
      .method("TrackChallengeEnd", &AppTracking::TrackChallengeEnd)
      .method("TrackCameraEffectEnd", &AppTracking::TrackCameraEffectEnd)
      .method("TrackCameraPermissionGranted", &AppTracking::TrackCameraPermissionGranted)
      .method("TrackMicrophonePermissionGranted", &AppTracking::TrackMicrophonePermissionGranted)
      .method("TrackStoragePermissionGranted", &AppTracking::TrackStoragePermissionGranted);
}

}  // namespace lumora

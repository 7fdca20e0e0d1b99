#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/text/date_time.h"
#include "src/framework/data_assets.h"
#include "src/framework/trevik_manager.h"
#include "src/tracking/app_screen.h"
#include "src/tracking/tracking_payload.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Turns what the user sees and does into the host's analytics reports. Between reports it
// keeps the current screen, a screen suffix, the start times of the running challenge and
// camera effect, and the attributes the next report carries.
class AppTracking : public TrevikManager {
 public:
  static void Describe(engine::TypeBuilder<AppTracking>& t);

  // Where reports go: the host bridge's two tracking calls.
  struct Host {
    std::function<void(const std::string& eventId, const std::string& payload)> OnTrackingEvent;
    std::function<void(const std::string& pageId, const std::string& payload)> OnTrackingPage;
  };

  Host host;
  // The sponsor's page host and path; a deployment setting.
  engine::Ref<StringData> pageHostname;
  // The device's local date and time (the exit report's timestamp).
  std::function<engine::DateTime()> localNow = DeviceLocalNow;

  engine::DateTime appExitTime;
  AppScreen currentScreen = AppScreen::Landing;
  std::string screenId;
  PendingAttributes pending;
  double challengeEntryTime = 0.0;
  double rewardEntryTime = 0.0;
  bool inChallenge = false;
  bool inReward = false;

  // Reports go to the host bridge unless a test set its own host.
  void ManagedAwake() override;
  void ManagedUpdate() override {}

  void TrackScreenEntry(AppScreen screen);
  void TrackGalleryItem(const std::string& url, const std::string& lensId,
                        const std::string& lensName, const std::string& componentType,
                        const std::string& id);
  void TrackIntroStart(const std::string& lensId, const std::string& lensName);
  void TrackAppExit();
  void TrackGalleryOpened(const std::string& url, const std::string& lensId,
                          const std::string& lensName, const std::string& componentType);
  void TrackButonClicked(const std::string& buttonTag);
  void TrackLensEntry(AppScreen screen, const std::string& lensId, bool isVisited);
  void TrackChallengeStart(const std::string& lensId, const std::string& lensName);
  void TrackChallengeEnd();
  void TrackCameraEffectStart(const std::string& lensId, const std::string& lensName,
                              const std::string& cameraEffect);
  void TrackCameraEffectEnd();
  void TrackCameraEffectUnlocked(const std::string& lensId, const std::string& lensName,
                                 const std::string& cameraEffect);
  void TrackCameraEffectHeartbeat(const std::string& lensId, const std::string& lensName,
                                  const std::string& cameraEffect);
  void TrackPhotoTaken(const std::string& lensId, const std::string& lensName,
                       const std::string& cameraEffect);
  void TrackVideoTaken(const std::string& lensId, const std::string& lensName,
                       const std::string& cameraEffect);
  void TrackPhotoShared(const std::string& lensId, const std::string& lensName,
                        const std::string& cameraEffect);
  void TrackVideoShared(const std::string& lensId, const std::string& lensName,
                        const std::string& cameraEffect);
  void TrackCameraPermissionGranted();
  void TrackMicrophonePermissionGranted();
  void TrackStoragePermissionGranted();
  void TrackLensDownloaded(const std::string& lensId, const std::string& lensName);

  void TrackEvent(const std::string& eventId);
  void TrackPage(const std::string& pageId);

  static engine::DateTime DeviceLocalNow();

 private:
  double Now() const;
  void SetEffect(const std::string& lensId, const std::string& lensName,
                 const std::string& cameraEffect, const char* suffix);
  void Forget();
};

}  // namespace lumora

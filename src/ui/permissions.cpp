/*
 * Runs permission requests as a small state machine polled by Update. A request method marks what
 * needs no asking in cam, mic and sto, then StartSequence raises the blackout and lets Update
 * work. Update opens a dialog for the first flag still false and waits on awaitingCallback. The
 * answer returns through the plugin's event to a handler, which unsubscribes and calls Finished to
 * set the flag and end the wait. When all three are true, the blackout goes and OnComplete is
 * raised.
 */
#include "src/ui/permissions.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/preferences.h"
#include "src/data/user_data.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/tracking/app_tracking.h"
#include "src/ui/permission_plugins.h"

namespace lumora {

namespace {

// Without a preferences store this reads as never asked.
bool Asked(engine::World& world, bool (*read)(const engine::Preferences&)) {
  auto* store = engine::GetService<engine::Preferences>(world);
  return store && read(*store);
}

}  // namespace

bool Permissions::HasFilterPermissions() const {
  // Reading the state can create the plugin objects. The microphone is looked at only once the
  // camera is granted.
  return AllowCameraPlugin::Instance(world()).HasCameraPermissions() &&
         AllowMicrophonePlugin::Instance(world()).HasMicrophonePermissions();
}

bool Permissions::HasGalleryPermissions() const {
  return AllowStoragePlugin::Instance(world()).HasStoragePermissions();
}

bool Permissions::HasAskedCameraAccess() const {
  return Asked(world(), &UserData::HasAskedCameraAccess);
}
bool Permissions::HasAskedMicrophoneAccess() const {
  return Asked(world(), &UserData::HasAskedMicrophoneAccess);
}
bool Permissions::HasAskedStorageAccess() const {
  return Asked(world(), &UserData::HasAskedStorageAccess);
}

void Permissions::RequestCameraAndMicPermission(bool isFromCarousel) {
  // A permission denied earlier is asked for again from the carousel, since it is still not
  // granted. Elsewhere its saved flag counts it as done.
  if (isFromCarousel) {
    cam = AllowCameraPlugin::Instance(world()).HasCameraPermissions();
    mic = AllowMicrophonePlugin::Instance(world()).HasMicrophonePermissions();
  } else {
    cam = HasAskedCameraAccess();
    mic = HasAskedMicrophoneAccess();
  }
  // Storage is marked done to keep it out of this sequence.
  sto = true;
  if (cam && mic) return;
  StartSequence();
}

void Permissions::RequestStoragePermission() {
  // Camera and microphone are marked done, so Update goes straight to storage.
  cam = mic = true;
  sto = HasAskedStorageAccess();
  if (sto) return;
  StartSequence();
}

void Permissions::StartSequence() {
  if (auto* view = Managers::Get<ViewManager>(world())) view->ShowBlackout();
  blackoutShown_ = true;
  // Nothing in this class sets this back to false, which is why Update keeps raising OnComplete on
  // idle frames after the first sequence.
  requestingPermissions = true;
}

void Permissions::SetAsked(bool (*set)(engine::Preferences&, bool)) {
  // Saved before the dialog opens: a person who leaves the app from the dialog was asked.
  auto* store = engine::GetService<engine::Preferences>(world());
  // A failed save is only logged; the dialog still opens.
  if (store && !set(*store, true)) log().Error("Permissions: cannot save: " + store->lastError());
}

void Permissions::RequestCameraAccess() {
  // Subscribed before asking, because a permission already granted answers inside the Ask call and
  // would otherwise be missed.
  cameraToken_ = Listen(AllowCameraPlugin::StaticEvents(world()).OnCameraPermissionFinished,
                        [this](bool allowed) { OnCameraPermissionFinished(allowed); });
  AllowCameraPlugin::Instance(world()).AskCameraPermissions();
}

void Permissions::RequestMicrophoneAccess() {
  microphoneToken_ =
      Listen(AllowMicrophonePlugin::StaticEvents(world()).OnMicrophonePermissionFinished,
             [this](bool allowed) { OnMicrophonePermissionFinished(allowed); });
  AllowMicrophonePlugin::Instance(world()).AskMicrophonePermissions();
}

void Permissions::RequestStorageAccess() {
  storageToken_ = Listen(AllowStoragePlugin::StaticEvents(world()).OnStoragePermissionFinished,
                         [this](bool allowed) { OnStoragePermissionFinished(allowed); });
  AllowStoragePlugin::Instance(world()).AskStoragePermissions();
}

void Permissions::Finished(bool& done, bool allowed, void (AppTracking::*track)()) {
  // done refers to cam, mic or sto. It is set on a denial too, or Update would open the same
  // dialog again.
  done = true;
  awaitingCallback = false;
  if (!allowed) return;
  if (auto* tracking = Managers::Get<AppTracking>(world())) (tracking->*track)();
}

void Permissions::OnCameraPermissionFinished(bool allowed) {
  // The event is world-wide and outlives this answer, so a subscription left here would also react
  // to later requests.
  AllowCameraPlugin::StaticEvents(world()).OnCameraPermissionFinished.Remove(cameraToken_);
  Finished(cam, allowed, &AppTracking::TrackCameraPermissionGranted);
}

void Permissions::OnMicrophonePermissionFinished(bool allowed) {
  AllowMicrophonePlugin::StaticEvents(world()).OnMicrophonePermissionFinished.Remove(
      microphoneToken_);
  Finished(mic, allowed, &AppTracking::TrackMicrophonePermissionGranted);
}

void Permissions::OnStoragePermissionFinished(bool allowed) {
  AllowStoragePlugin::StaticEvents(world()).OnStoragePermissionFinished.Remove(storageToken_);
  Finished(sto, allowed, &AppTracking::TrackStoragePermissionGranted);
}

void Permissions::Update() {
  if (!requestingPermissions || awaitingCallback) return;
  if (!cam) {
    log().Info("Requesting CAMERA access");
    // Set before the request: an immediate answer clears it inside RequestCameraAccess, and
    // setting it afterwards would leave the sequence waiting for good.
    awaitingCallback = true;
    SetAsked(&UserData::SetHasAskedCameraAccess);
    RequestCameraAccess();
  } else if (!mic) {
    log().Info("Requesting MICROPHONE access");
    awaitingCallback = true;
    SetAsked(&UserData::SetHasAskedMicrophoneAccess);
    RequestMicrophoneAccess();
  } else if (!sto) {
    log().Info("Requesting STORAGE access");
    awaitingCallback = true;
    SetAsked(&UserData::SetHasAskedStorageAccess);
    RequestStorageAccess();
  } else {
    // Hiding it on every later frame would take down a blackout someone else showed.
    if (blackoutShown_) {
      blackoutShown_ = false;
      if (auto* view = Managers::Get<ViewManager>(world())) view->HideBlackout();
    }
    // Raised after the blackout is hidden, so a listener that starts a new sequence keeps the
    // blackout it has just shown.
    OnComplete.Raise();
  }
}

void Permissions::Describe(engine::TypeBuilder<Permissions>& t) {
  t.method("RequestCameraAndMicPermission", &Permissions::RequestCameraAndMicPermission)
      .method("RequestStoragePermission", &Permissions::RequestStoragePermission);
}

}  // namespace lumora

#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Preferences;
}  // namespace lumora::engine

namespace lumora {

class AppTracking;

// Asks for the camera, the microphone and storage one at a time under the blackout, remembers
// on the device which it has asked for, and reports grants. One lives below the data manager.
//
// Each frame (Update) at most one dialog opens, on the frame after the previous one was
// answered, always in the order camera, microphone, storage. The "asked" flag is saved before
// the dialog opens, and a denial counts as done. Once nothing is pending, OnComplete is raised
// on every frame (listeners remove themselves on their first call, and one that subscribes
// later is called on the next frame); the blackout is hidden once, when a sequence ends.
class Permissions : public engine::Component {
 public:
  engine::Event<> OnComplete;
  bool requestingPermissions = false;
  bool awaitingCallback = false;
  // True when nothing is left to ask of that permission in the current sequence.
  bool cam = false;
  bool mic = false;
  bool sto = false;

  bool HasFilterPermissions() const;
  bool HasGalleryPermissions() const;
  bool HasAskedCameraAccess() const;
  bool HasAskedMicrophoneAccess() const;
  bool HasAskedStorageAccess() const;

  // From the carousel, what is missing is what is not granted; otherwise what was never asked.
  void RequestCameraAndMicPermission(bool isFromCarousel);
  void RequestStoragePermission();

  void RequestCameraAccess();
  void RequestMicrophoneAccess();
  void RequestStorageAccess();
  void OnCameraPermissionFinished(bool allowed);
  void OnMicrophonePermissionFinished(bool allowed);
  void OnStoragePermissionFinished(bool allowed);

  void Update() override;

  static void Describe(engine::TypeBuilder<Permissions>& t);

 private:
  void StartSequence();
  void SetAsked(bool (*set)(engine::Preferences&, bool));
  // One answer: the permission is done, the dialog closed, a grant reported.
  void Finished(bool& done, bool allowed, void (AppTracking::*track)());

  engine::EventToken cameraToken_;
  engine::EventToken microphoneToken_;
  engine::EventToken storageToken_;
  bool blackoutShown_ = false;
};

}  // namespace lumora

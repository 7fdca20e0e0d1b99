#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The pop-over on the carousel when the camera or the microphone is not granted: its allow
// button asks again (by the real grants), its settings button opens the system's page of the
// app and takes the app back to the landing page.
class PermissionsPanel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> iosPanel;
  engine::Ref<engine::SceneObject> androidPanel;

  void ShowAndroidPanel();
  void ShowIOSPanel();
  void RequestPermissions();
  void HandlePermissionsComplete();
  void OpenSettings();

  void Awake() override { ShowAndroidPanel(); }

  static void Describe(engine::TypeBuilder<PermissionsPanel>& t);

 private:
  engine::EventToken completeToken_;
};

}  // namespace lumora

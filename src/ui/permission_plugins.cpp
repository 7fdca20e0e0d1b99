/*
 * Asks the device for one permission at a time and passes the answer on as a bool through the
 * event of that permission's kind. The shared base class does the work, and each subclass supplies
 * its permission, log name and event. A plugin is reached through Instance, which finds or creates
 * its object. Callers subscribe to the event before asking, because the answer can arrive inside
 * the call.
 */
#include "src/ui/permission_plugins.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace lumora {

bool NativePermissionPlugin::HasPermission() const {
  auto* device = engine::GetService<engine::DevicePermissions>(world());
  return !device || device->IsGranted(permission());
}

void NativePermissionPlugin::AskPermission() {
  auto* device = engine::GetService<engine::DevicePermissions>(world());
  // With no dialog to wait for, listeners run before this method returns.
  if (!device || device->IsGranted(permission())) {
    finished().Raise(true);
    return;
  }
  const std::string name = askName();
  log().Info(name + " NO PERMISSION");
  engine::Ref<NativePermissionPlugin> self(this);
  device->Request(permission(), [self, name](bool granted) {
    // The answer can come after this object is gone; then it is neither logged nor raised.
    if (!self) return;
    self->log().Info(name + (granted ? " GRANTED" : " NOT GRANTED"));
    self->finished().Raise(granted);
  });
}

// The match is exact, so "True" or an empty message is a denial.
void NativePermissionPlugin::OnAskPermissionsFinished(const std::string& message) {
  finished().Raise(message == "true");
}

template <class T>
T& NativePermissionPlugin::InstanceOf(engine::World& world, const char* objectName) {
  // An existing plugin is reused, so a new object is made only when the search finds none.
  if (T* found = world.FindObjectOfType<T>(true)) return *found;
  engine::SceneObject& object = world.CreateObject(objectName);
  // Keeps the object across scene loads, so that a request in progress can still deliver its
  // answer.
  world.DontDestroyOnLoad(object);
  return object.AddComponent<T>();
}

AllowCameraPlugin& AllowCameraPlugin::Instance(engine::World& world) {
  return InstanceOf<AllowCameraPlugin>(world, "AllowCameraPlugin");
}
AllowMicrophonePlugin& AllowMicrophonePlugin::Instance(engine::World& world) {
  return InstanceOf<AllowMicrophonePlugin>(world, "AllowMicrophonePlugin");
}
AllowStoragePlugin& AllowStoragePlugin::Instance(engine::World& world) {
  return InstanceOf<AllowStoragePlugin>(world, "AllowStoragePlugin");
}

void OpenSettingsPlugin::OpenSettings(engine::World& world) {
  auto* device = engine::GetService<engine::DevicePermissions>(world);
  // A missing service and a settings page that fails to open end in the same log line.
  if (!device || !device->OpenAppSettings()) {
    world.log().Info("Can't open settings for this platform.");
  }
}

void AllowCameraPlugin::Describe(engine::TypeBuilder<AllowCameraPlugin>& t) {
  t.method("OnAskCameraPermissionsFinished", &AllowCameraPlugin::OnAskCameraPermissionsFinished);
}
void AllowMicrophonePlugin::Describe(engine::TypeBuilder<AllowMicrophonePlugin>& t) {
  t.method("OnAskMicrophonePermissionsFinished",
           &AllowMicrophonePlugin::OnAskMicrophonePermissionsFinished);
}
void AllowStoragePlugin::Describe(engine::TypeBuilder<AllowStoragePlugin>& t) {
  t.method("OnAskStoragePermissionsFinished", &AllowStoragePlugin::OnAskStoragePermissionsFinished);
}

}  // namespace lumora

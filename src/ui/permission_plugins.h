#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/services/device_permissions.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class World;
}  // namespace lumora::engine

namespace lumora {

// One runtime permission asked of the device. Each kind lives on its own persistent object,
// made the first time it is needed, and announces every answer through its world-wide event.
// Without a permissions service (a desktop preview) the permission reads as granted.
class NativePermissionPlugin : public engine::Component {
 public:
  bool HasPermission() const;
  // Granted already: the event at once, with true. Otherwise the device's dialog.
  void AskPermission();
  // A callback message from the device's side: "true" grants, anything else denies.
  void OnAskPermissionsFinished(const std::string& message);

 protected:
  virtual engine::DevicePermission permission() const = 0;
  // What the log calls the request ("AskCameraPermissions").
  virtual const char* askName() const = 0;
  virtual engine::Event<bool>& finished() = 0;
  // The object of one kind, made persistent on first use.
  template <class T>
  static T& InstanceOf(engine::World& world, const char* objectName);
};

class AllowCameraPlugin final : public NativePermissionPlugin {
 public:
  static constexpr const char* ANDROID_CAMERA_PERMISSION_NAME = "android.permission.CAMERA";
  struct Events {
    engine::Event<bool> OnCameraPermissionFinished;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }
  static AllowCameraPlugin& Instance(engine::World& world);

  bool HasCameraPermissions() const { return HasPermission(); }
  void AskCameraPermissions() { AskPermission(); }
  void OnAskCameraPermissionsFinished(const std::string& message) {
    OnAskPermissionsFinished(message);
  }
  static void Describe(engine::TypeBuilder<AllowCameraPlugin>& t);

 protected:
  engine::DevicePermission permission() const override { return engine::DevicePermission::Camera; }
  const char* askName() const override { return "AskCameraPermissions"; }
  engine::Event<bool>& finished() override {
    return StaticEvents(world()).OnCameraPermissionFinished;
  }
};

class AllowMicrophonePlugin final : public NativePermissionPlugin {
 public:
  static constexpr const char* ANDROID_MIC_PERMISSION_NAME = "android.permission.RECORD_AUDIO";
  struct Events {
    engine::Event<bool> OnMicrophonePermissionFinished;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }
  static AllowMicrophonePlugin& Instance(engine::World& world);

  bool HasMicrophonePermissions() const { return HasPermission(); }
  void AskMicrophonePermissions() { AskPermission(); }
  void OnAskMicrophonePermissionsFinished(const std::string& message) {
    OnAskPermissionsFinished(message);
  }
  static void Describe(engine::TypeBuilder<AllowMicrophonePlugin>& t);

 protected:
  engine::DevicePermission permission() const override {
    return engine::DevicePermission::Microphone;
  }
  const char* askName() const override { return "AskMicrophonePermissions"; }
  engine::Event<bool>& finished() override {
    return StaticEvents(world()).OnMicrophonePermissionFinished;
  }
};

class AllowStoragePlugin final : public NativePermissionPlugin {
 public:
  static constexpr const char* ANDROID_EXTERNAL_STORAGE_WRITE_PERMISSION_NAME =
      "android.permission.WRITE_EXTERNAL_STORAGE";
  struct Events {
    engine::Event<bool> OnStoragePermissionFinished;
  };
  static Events& StaticEvents(engine::World& world) { return world.Global<Events>(); }
  static AllowStoragePlugin& Instance(engine::World& world);

  bool HasStoragePermissions() const { return HasPermission(); }
  void AskStoragePermissions() { AskPermission(); }
  void OnAskStoragePermissionsFinished(const std::string& message) {
    OnAskPermissionsFinished(message);
  }
  static void Describe(engine::TypeBuilder<AllowStoragePlugin>& t);

 protected:
  engine::DevicePermission permission() const override { return engine::DevicePermission::Storage; }
  const char* askName() const override { return "AskStoragePermissions"; }
  engine::Event<bool>& finished() override {
    return StaticEvents(world()).OnStoragePermissionFinished;
  }
};

// The system's settings page of this app, where a person can grant what was denied.
struct OpenSettingsPlugin {
  static void OpenSettings(engine::World& world);
};

}  // namespace lumora

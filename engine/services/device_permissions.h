#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace lumora::engine {

class World;

// The runtime permissions the app asks the device for.
enum class DevicePermission { Camera = 0, Microphone = 1, Storage = 2 };

// The device's names of the permissions (the ones the phone's system knows them by).
std::string_view AndroidPermissionName(DevicePermission permission);
// The permission an Android name stands for; none for any other text.
std::optional<DevicePermission> PermissionFromAndroidName(std::string_view name);
// "camera", "microphone", "storage": how settings files and scripts name them.
std::string_view PermissionKey(DevicePermission permission);
std::optional<DevicePermission> PermissionFromKey(std::string_view key);

// The device's runtime permissions: whether one is granted, a request that opens the system's
// dialog, and the system's settings page of the app. Answers reach the app on the main thread,
// in the frame poll after the person answered (PumpPermissions), never inside Request.
class DevicePermissions {
 public:
  using OnAnswer = std::function<void(bool granted)>;
  virtual ~DevicePermissions() = default;

  virtual bool IsGranted(DevicePermission permission) const = 0;
  // Asks for the permission; `onAnswer` runs once with the answer.
  virtual void Request(DevicePermission permission, OnAnswer onAnswer) = 0;
  // Opens the system's details page of this app; false when this device has none.
  virtual bool OpenAppSettings() = 0;
  // Runs the answers that have arrived, in the order the requests were made.
  virtual void Poll() = 0;
};

}  // namespace lumora::engine

/*
 * Translates permissions to their Android names and short keys by indexing one table, and back by
 * searching it for an exact, case-sensitive match.
 */
#include "engine/services/device_permissions.h"

#include <array>

namespace lumora::engine {

namespace {

struct PermissionNames {
  DevicePermission permission;
  std::string_view android;
  std::string_view key;
};

// Rows must stand in the order of the enum's values, since NamesOf uses the value as the index:
// Microphone is 1 and so takes the second row.
constexpr std::array<PermissionNames, 3> kPermissionNames{{
    {DevicePermission::Camera, "android.permission.CAMERA", "camera"},
    {DevicePermission::Microphone, "android.permission.RECORD_AUDIO", "microphone"},
    {DevicePermission::Storage, "android.permission.WRITE_EXTERNAL_STORAGE", "storage"},
}};

const PermissionNames& NamesOf(DevicePermission permission) {
  return kPermissionNames[static_cast<std::size_t>(permission)];
}

}  // namespace

std::string_view AndroidPermissionName(DevicePermission permission) {
  return NamesOf(permission).android;
}

std::optional<DevicePermission> PermissionFromAndroidName(std::string_view name) {
  for (const auto& n : kPermissionNames) {
    if (n.android == name) return n.permission;
  }
  return std::nullopt;
}

std::string_view PermissionKey(DevicePermission permission) { return NamesOf(permission).key; }

std::optional<DevicePermission> PermissionFromKey(std::string_view key) {
  for (const auto& n : kPermissionNames) {
    if (n.key == key) return n.permission;
  }
  return std::nullopt;
}

}  // namespace lumora::engine

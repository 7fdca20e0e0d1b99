/*
 * Hands the permission entries of a settings file to the simulated permissions, which judge the
 * values.
 */
#include "apps/lumora/permission_settings.h"

#include <optional>

#include "apps/lumora/settings_file.h"
#include "platform/permissions/simulated_permissions.h"

namespace lumora::desktop {

bool ApplyPermissionSettings(SettingsFile& settings, platform::SimulatedPermissions& permissions,
                             std::string& error) {
  for (const char* key : {"camera", "microphone", "storage"}) {
    const std::string name = std::string("permission_") + key;
    std::optional<std::string> value;
    if (!settings.String(name, value, error)) return false;
    std::string why;
    // A key the file lacks leaves its permission untouched. The first bad value ends the loop,
    // with the permissions before it already configured.
    if (value && !permissions.Configure(key, *value, why)) {
      error = settings.path().string() + ": \"" + name + "\": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace lumora::desktop

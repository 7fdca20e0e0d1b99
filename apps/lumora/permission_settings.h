#pragma once

#include <string>

namespace lumora::platform {
class SimulatedPermissions;
}

namespace lumora::desktop {

class SettingsFile;

// Applies the permission settings of a settings file, where it has them:
//   {"permission_camera": "grant", "permission_microphone": "deny", "permission_storage":
//   "granted"}
// "ask" (the default) opens a dialog for the simulator to answer, "grant" and "deny" answer
// without one, "granted" is a permission given before the run. False with the reason for a
// value it does not know.
bool ApplyPermissionSettings(SettingsFile& settings, platform::SimulatedPermissions& permissions,
                             std::string& error);

}  // namespace lumora::desktop

#pragma once

#include <filesystem>
#include <string>

namespace lumora::platform {
class SimulatedPermissions;
}

namespace lumora::desktop {

// Applies the "permissions" object of a settings file, if it has one:
//   {"permissions": {"camera": "grant", "microphone": "deny", "storage": "granted"}}
// "ask" (the default) opens a dialog for the simulator to answer, "grant" and "deny" answer
// without one, "granted" is a permission given before the run. False with the reason for a
// file that cannot be read or parsed, or an entry it does not know.
bool ApplyPermissionSettings(const std::filesystem::path& file,
                             platform::SimulatedPermissions& permissions, std::string& error);

}  // namespace lumora::desktop

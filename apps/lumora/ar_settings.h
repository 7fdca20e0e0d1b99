#pragma once

#include <string>

namespace lumora::platform {
class ConsoleHost;
class SimulatedAR;
}  // namespace lumora::platform

namespace lumora::desktop {

class SettingsFile;

// The desktop's stand-in for the phone's AR facts, from the settings file:
// "ar_availability" (supported, needs-install, unsupported, installing, install-fails) and
// "android_api_level" (the OS level the host reports, 30 unless set).
bool ApplyARSettings(SettingsFile& settings, platform::SimulatedAR& ar, platform::ConsoleHost& host,
                     std::string& error);

}  // namespace lumora::desktop

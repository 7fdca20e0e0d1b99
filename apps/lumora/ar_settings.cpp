/*
 * Reads two optional settings and passes them to the simulated AR and the host. Without an
 * availability setting the AR keeps the state it came with, while the API level is set either way.
 */
#include "apps/lumora/ar_settings.h"

#include <optional>

#include "apps/lumora/settings_file.h"
#include "platform/ar/simulated_ar.h"
#include "platform/host/console_host.h"

namespace lumora::desktop {

namespace {
// A recent Android: new enough for AR.
constexpr int kDesktopApiLevel = 30;
}  // namespace

bool ApplyARSettings(SettingsFile& settings, platform::SimulatedAR& ar, platform::ConsoleHost& host,
                     std::string& error) {
  std::optional<std::string> availability;
  if (!settings.String("ar_availability", availability, error)) return false;
  std::string why;
  if (availability && !ar.Configure(*availability, why)) {
    error = settings.path().string() + ": \"ar_availability\": " + why;
    return false;
  }
  std::optional<double> level;
  if (!settings.Number("android_api_level", level, error)) return false;
  // The cast drops any fraction: 30.9 is reported as 30. An earlier failure returns before the
  // host is changed.
  host.SetStaticInt("android.os.Build$VERSION", "SDK_INT",
                    level ? static_cast<int>(*level) : kDesktopApiLevel);
  return true;
}

}  // namespace lumora::desktop

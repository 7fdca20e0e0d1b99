#include "apps/lumora/permission_settings.h"

#include <nlohmann/json.hpp>

#include "engine/content/packaged_content.h"
#include "platform/permissions/simulated_permissions.h"

namespace lumora::desktop {

bool ApplyPermissionSettings(const std::filesystem::path& file,
                             platform::SimulatedPermissions& permissions, std::string& error) {
  std::string text;
  if (!engine::ReadTextFile(file, text)) {
    error = file.string() + ": cannot be read";
    return false;
  }
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = file.string() + ": $: not a JSON object";
    return false;
  }
  const auto it = doc.find("permissions");
  if (it == doc.end()) return true;
  if (!it->is_object()) {
    error = file.string() + ": $.permissions: expected an object";
    return false;
  }
  for (const auto& [key, value] : it->items()) {
    std::string why;
    if (!value.is_string() || !permissions.Configure(key, value.get<std::string>(), why)) {
      error = file.string() + ": $.permissions." + key + ": " +
              (why.empty() ? "expected a string" : why);
      return false;
    }
  }
  return true;
}

}  // namespace lumora::desktop

/*
 * Goes through the deployment table in order, loading each asset before looking it up and
 * overwriting its text only if the setting is present. The first failure stops the loop, and
 * values already replaced stay replaced.
 */
#include "apps/lumora/deployment_values.h"

#include "engine/content/packaged_content.h"
#include "engine/core/asset_database.h"
#include "src/framework/data_assets.h"

namespace lumora::desktop {

bool ApplyDeploymentValues(engine::PackagedContent& content, engine::AssetDatabase& assets,
                           SettingsFile& settings, std::string& error) {
  for (const DeploymentValue& value : kDeploymentValues) {
    if (!content.LoadAsset(assets, value.address, error)) return false;
    auto* text = dynamic_cast<StringData*>(assets.Find(value.address));
    if (!text) return error = std::string(value.address) + " is not a StringData", false;
    std::optional<std::string> set;
    if (!settings.String(value.setting, set, error)) return false;
    if (set) text->DefaultValue = text->Value = *set;
  }
  return true;
}

}  // namespace lumora::desktop

#pragma once

#include <string>

#include "apps/lumora/settings_file.h"

namespace lumora::engine {
class AssetDatabase;
class PackagedContent;
}  // namespace lumora::engine

namespace lumora::desktop {

// A value that differs between deployments: a packaged text asset that authored content
// refers to, and the setting of `--settings FILE` that replaces its authored value.
struct DeploymentValue {
  const char* setting;
  const char* address;
};

inline constexpr DeploymentValue kDeploymentValues[] = {
    {"page_hostname", "deployment/page-hostname"},
    {"user_counter_read_url", "deployment/user-counter-read"},
    {"user_counter_read_s3_url", "deployment/user-counter-read-s3"},
    {"user_counter_increment_url", "deployment/user-counter-increment"},
};

// Loads every deployment value from the packaged content, so it is in place before the
// scenes that refer to it, and sets those the settings name. False with the reason when an
// asset is missing or a setting is not a string.
bool ApplyDeploymentValues(engine::PackagedContent& content, engine::AssetDatabase& assets,
                           SettingsFile& settings, std::string& error);

}  // namespace lumora::desktop

/*
 * Maps the typed getters and setters onto the in-memory values. A setter only updates memory and
 * marks the key as changed.
 */
#include "engine/services/value_preferences.h"

namespace lumora::engine {

std::string ValuePreferences::GetString(std::string_view key, std::string_view fallback) const {
  auto v = values_.Get<std::string>(key);
  return v ? std::move(*v) : std::string(fallback);
}

int ValuePreferences::GetInt(std::string_view key, int fallback) const {
  // Kinds are not converted: a key set as the float 2.0 gives the fallback here, not 2.
  return values_.Get<int>(key).value_or(fallback);
}

float ValuePreferences::GetFloat(std::string_view key, float fallback) const {
  return values_.Get<float>(key).value_or(fallback);
}

void ValuePreferences::SetString(std::string_view key, std::string_view value) {
  // Copied into a string because the view does not own its text.
  values_.Set(key, std::string(value));
}

void ValuePreferences::SetInt(std::string_view key, int value) { values_.Set(key, value); }

void ValuePreferences::SetFloat(std::string_view key, float value) { values_.Set(key, value); }

}  // namespace lumora::engine

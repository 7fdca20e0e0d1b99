#include "engine/services/memory_preferences.h"

namespace lumora::engine {

std::string MemoryPreferences::GetString(std::string_view key, std::string_view fallback) const {
  auto v = values_.Get<std::string>(key);
  return v ? std::move(*v) : std::string(fallback);
}

int MemoryPreferences::GetInt(std::string_view key, int fallback) const {
  return values_.Get<int>(key).value_or(fallback);
}

float MemoryPreferences::GetFloat(std::string_view key, float fallback) const {
  return values_.Get<float>(key).value_or(fallback);
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
  values_.Set(key, std::string(value));
}

void MemoryPreferences::SetInt(std::string_view key, int value) { values_.Set(key, value); }

void MemoryPreferences::SetFloat(std::string_view key, float value) { values_.Set(key, value); }

bool MemoryPreferences::Save() {
  if (failSaves_) {
    lastError_ = "saving is switched off for this test";
    return false;
  }
  ++saveCount_;
  saved_ = PreferenceValues();
  for (const auto& [key, value] : values_.values()) saved_.Load(key, value);
  values_.MarkSaved();
  lastError_.clear();
  return true;
}

std::unique_ptr<MemoryPreferences> MemoryPreferences::Restarted() const {
  auto store = std::make_unique<MemoryPreferences>();
  for (const auto& [key, value] : saved_.values()) store->values_.Load(key, value);
  store->saved_ = saved_;
  return store;
}

}  // namespace lumora::engine

#pragma once

#include <string>

#include "engine/services/preference_values.h"
#include "engine/services/preferences.h"

namespace lumora::engine {

// A preferences store whose values live in memory between saves; what a save makes durable,
// and where, is the store's own.
class ValuePreferences : public Preferences {
 public:
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  int GetInt(std::string_view key, int fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;

  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void DeleteKey(std::string_view key) override { values_.Delete(key); }
  void DeleteAll() override { values_.DeleteAll(); }

  const std::string& lastError() const override { return lastError_; }

 protected:
  PreferenceValues values_;
  std::string lastError_;
};

}  // namespace lumora::engine

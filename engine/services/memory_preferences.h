#pragma once

#include <memory>
#include <string>

#include "engine/services/preference_values.h"
#include "engine/services/preferences.h"

namespace lumora::engine {

// A preferences store in memory, for tests and for runs that keep nothing. It remembers what
// was last saved, so a test can check that a change was saved before an operation returned
// (Restarted() gives a store holding only that), and it can be told to fail its saves.
class MemoryPreferences final : public Preferences {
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

  bool Save() override;
  const std::string& lastError() const override { return lastError_; }

  // A store as a new run would find it: the values of the last successful Save.
  std::unique_ptr<MemoryPreferences> Restarted() const;
  bool hasUnsavedChanges() const { return values_.hasChanges(); }
  int saveCount() const { return saveCount_; }
  void SetFailSaves(bool fail) { failSaves_ = fail; }

 private:
  PreferenceValues values_;
  PreferenceValues saved_;
  std::string lastError_;
  int saveCount_ = 0;
  bool failSaves_ = false;
};

}  // namespace lumora::engine

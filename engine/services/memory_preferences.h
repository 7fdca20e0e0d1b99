#pragma once

#include <memory>
#include <string>

#include "engine/services/preference_values.h"
#include "engine/services/value_preferences.h"

namespace lumora::engine {

// A preferences store in memory, for tests and for runs that keep nothing. It remembers what
// was last saved, so a test can check that a change was saved before an operation returned
// (Restarted() gives a store holding only that), and it can be told to fail its saves.
class MemoryPreferences final : public ValuePreferences {
 public:
  bool Save() override;

  // A store as a new run would find it: the values of the last successful Save.
  std::unique_ptr<MemoryPreferences> Restarted() const;
  bool hasUnsavedChanges() const { return values_.hasChanges(); }
  int saveCount() const { return saveCount_; }
  void SetFailSaves(bool fail) { failSaves_ = fail; }

 private:
  PreferenceValues saved_;
  int saveCount_ = 0;
  bool failSaves_ = false;
};

}  // namespace lumora::engine

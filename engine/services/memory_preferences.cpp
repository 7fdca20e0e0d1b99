/*
 * Save copies the live values into a snapshot, and Restarted fills a new store from that snapshot
 * alone.
 */
#include "engine/services/memory_preferences.h"

namespace lumora::engine {

bool MemoryPreferences::Save() {
  // Returns before the snapshot or the change marks are touched, so the changes stay pending.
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

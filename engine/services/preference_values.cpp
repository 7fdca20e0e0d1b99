/*
 * Keeps the live values together with the set of keys changed since the last save.
 */
#include "engine/services/preference_values.h"

namespace lumora::engine {

const PreferenceValues::Value* PreferenceValues::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void PreferenceValues::Set(std::string_view key, Value value) {
  values_.insert_or_assign(std::string(key), std::move(value));
  changed_.emplace(key);
}

void PreferenceValues::Delete(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The key stays marked although its value is gone, which is how a save learns of the deletion.
  changed_.emplace(key);
}

void PreferenceValues::DeleteAll() {
  values_.clear();
  // The cleared flag covers earlier changes; keys set afterwards are marked anew.
  changed_.clear();
  clearedAll_ = true;
}

void PreferenceValues::MarkSaved() {
  changed_.clear();
  clearedAll_ = false;
}

}  // namespace lumora::engine

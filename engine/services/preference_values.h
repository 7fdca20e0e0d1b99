#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace lumora::engine {

// The typed values of a preferences store and what changed since they were last saved;
// shared by the store implementations.
class PreferenceValues {
 public:
  using Value = std::variant<std::string, int, float>;

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  const Value* Find(std::string_view key) const;
  template <class T>
  std::optional<T> Get(std::string_view key) const {
    const Value* v = Find(key);
    if (!v || !std::holds_alternative<T>(*v)) return std::nullopt;
    return std::get<T>(*v);
  }

  void Set(std::string_view key, Value value);
  void Delete(std::string_view key);
  void DeleteAll();
  // Loading from storage: not a change.
  void Load(std::string key, Value value) { values_.insert_or_assign(std::move(key), value); }

  // What a save must write: whether everything stored before was deleted, then the keys that
  // changed (each either present in values() or deleted).
  bool clearedAll() const { return clearedAll_; }
  const std::set<std::string, std::less<>>& changedKeys() const { return changed_; }
  bool hasChanges() const { return clearedAll_ || !changed_.empty(); }
  void MarkSaved();

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;
  bool clearedAll_ = false;
};

}  // namespace lumora::engine

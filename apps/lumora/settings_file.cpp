/*
 * Reads a JSON settings file into a map of typed entries and hands them out by name, remembering
 * which were asked for. Load replaces the whole map, the public getters all go through Get, which
 * checks the kind and marks the entry used, and Unused reports the rest. Unused therefore says
 * something useful only after each consumer has made its requests.
 */
#include "apps/lumora/settings_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace lumora::desktop {

bool SettingsFile::Load(const std::filesystem::path& file, std::string& error) {
  path_ = file;
  // Cleared before the file is opened, so a failed reload leaves no settings of an earlier file
  // behind.
  entries_.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return error = "cannot read the settings file " + file.string(), false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The ordered type keeps members as the file lists them, which the `order` numbers rely on; the
  // last argument turns exceptions off, so bad text comes back as a discarded value.
  const nlohmann::ordered_json root = nlohmann::ordered_json::parse(text, nullptr, false);
  if (root.is_discarded()) return error = file.string() + ": not JSON", false;
  if (!root.is_object()) {
    return error = file.string() + ": settings are one JSON object of names and values", false;
  }
  std::size_t order = 0;
  for (const auto& [name, value] : root.items()) {
    Entry entry;
    entry.order = order++;
    if (value.is_string()) {
      entry.value = value.get<std::string>();
    } else if (value.is_boolean()) {
      entry.value = value.get<bool>();
    } else if (value.is_number()) {
      entry.value = value.get<double>();
    } else if (value.is_object()) {
      entry.value = Group{value.dump()};
    } else {
      // Arrays and null end up here. The members already read are dropped too, so a failed load
      // never leaves half a file.
      error =
          file.string() + ": \"" + name + "\" must be a string, a number, a boolean or an object";
      entries_.clear();
      return false;
    }
    entries_[name] = std::move(entry);
  }
  return true;
}

// T has to be one of the alternatives of Value, or std::get_if does not compile.
template <class T>
bool SettingsFile::Get(std::string_view name, const char* kind, std::optional<T>& out,
                       std::string& error) {
  out.reset();
  const auto it = entries_.find(name);
  if (it == entries_.end()) return true;
  // Marked before the kind is checked: a setting of the wrong kind was still asked for, so Unused
  // does not list it as well.
  it->second.used = true;
  const T* value = std::get_if<T>(&it->second.value);
  if (!value)
    return error = path_.string() + ": \"" + std::string(name) + "\" must be " + kind, false;
  out = *value;
  return true;
}

bool SettingsFile::String(std::string_view name, std::optional<std::string>& out,
                          std::string& error) {
  return Get(name, "a string", out, error);
}

bool SettingsFile::Number(std::string_view name, std::optional<double>& out, std::string& error) {
  return Get(name, "a number", out, error);
}

bool SettingsFile::Bool(std::string_view name, std::optional<bool>& out, std::string& error) {
  return Get(name, "true or false", out, error);
}

bool SettingsFile::Section(std::string_view name, std::optional<std::string>& json,
                           std::string& error) {
  std::optional<Group> group;
  if (!Get(name, "an object", group, error)) return false;
  json.reset();
  if (group) json = std::move(group->json);
  return true;
}

std::vector<std::string> SettingsFile::Unused() const {
  // The map iterates by name, so file order has to be restored by sorting on `order`: {"b": 1,
  // "a": 2} is visited as a, b and returned as b, a.
  std::vector<std::pair<std::size_t, std::string>> unused;
  for (const auto& [name, entry] : entries_) {
    if (!entry.used) unused.emplace_back(entry.order, name);
  }
  std::sort(unused.begin(), unused.end());
  std::vector<std::string> names;
  for (auto& [order, name] : unused) names.push_back(std::move(name));
  return names;
}

}  // namespace lumora::desktop

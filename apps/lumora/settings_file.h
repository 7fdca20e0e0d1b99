#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumora::desktop {

// The deployment settings of `--settings FILE`: one JSON object whose members name a setting
// and give it a string, number or boolean, or group settings in an object. Whoever applies a
// setting asks for it by name and kind; names nobody asked for are left over (a typo, or a setting
// of another build).
class SettingsFile {
 public:
  // Reads the file; false with a message naming it when it cannot be read or is not an
  // object of such members.
  bool Load(const std::filesystem::path& file, std::string& error);

  // Sets `out` to the setting, or to nullopt when the file does not have it. False, with
  // `error` saying which setting and what it should be, when it is of another kind.
  bool String(std::string_view name, std::optional<std::string>& out, std::string& error);
  bool Number(std::string_view name, std::optional<double>& out, std::string& error);
  bool Bool(std::string_view name, std::optional<bool>& out, std::string& error);
  // A group of settings (a JSON object) as its JSON text, for the part of the app that owns it.
  bool Section(std::string_view name, std::optional<std::string>& json, std::string& error);

  // The names in the file that nothing has asked for yet, in file order.
  std::vector<std::string> Unused() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Group {
    std::string json;
  };
  using Value = std::variant<std::string, double, bool, Group>;
  struct Entry {
    Value value;
    std::size_t order = 0;
    bool used = false;
  };
  template <class T>
  bool Get(std::string_view name, const char* kind, std::optional<T>& out, std::string& error);

  std::filesystem::path path_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace lumora::desktop

/*
 * Implements the engine's file service on a public map, so a test can seed or inspect files
 * directly. Keys are the path strings as given, without normalising: "/data/a" and "/data/./a" are
 * two files.
 */
#pragma once

#include <map>
#include <string>

#include "engine/services/files.h"

namespace lumora::testing {

// Files kept in a map by path; the folders always exist.
class MemoryFileSystem final : public engine::FileSystem {
 public:
  std::filesystem::path data = "/data";
  std::filesystem::path packaged = "/pkg";
  std::map<std::string, std::string> files;
  // While set, WriteAtomically fails and leaves the old content in place.
  bool failWrites = false;

  const std::filesystem::path& persistentDataPath() const override { return data; }
  const std::filesystem::path& packagedPath() const override { return packaged; }
  bool Exists(const std::filesystem::path& p) const override { return files.count(p.string()); }
  bool CreateDirectories(const std::filesystem::path&, std::string&) override { return true; }
  bool WriteAtomically(const std::filesystem::path& p, std::string_view bytes,
                       std::string& error) override {
    // The comma expression sets the error and then yields the return value, here false.
    if (failWrites) return error = "disk full", false;
    files[p.string()] = std::string(bytes);
    return true;
  }
  bool Remove(const std::filesystem::path& p, std::string&) override {
    // Removing a path that is not there also succeeds.
    files.erase(p.string());
    return true;
  }
  std::optional<std::string> ReadAll(const std::filesystem::path& p,
                                     std::string& error) const override {
    const auto it = files.find(p.string());
    // A missing file gives no value, while an empty one gives an empty string.
    if (it == files.end()) return error = "missing", std::nullopt;
    return it->second;
  }
};

}  // namespace lumora::testing

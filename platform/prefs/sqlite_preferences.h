#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/preference_values.h"
#include "engine/services/value_preferences.h"

struct sqlite3;

namespace lumora::platform {

// Preferences in one SQLite database file (WAL journal). Values are read once at open and
// served from memory; Save() writes every change since the last save in one committed,
// fsynced transaction, so a process killed at any moment finds either the last saved state or
// the one before it, never a mixture.
//
// A file that is not a readable database is moved aside ("<name>.unreadable-<n>", with its
// journal files), reported in recovery(), and a fresh store is started: the bytes are kept
// for inspection and the app carries on. Rows of a kind this code does not know are left in
// the file untouched and read as missing.
class SqlitePreferences final : public engine::ValuePreferences {
 public:
  // Null only when no database can be created at `file` at all (error says why).
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file,
                                                 std::string& error);
  ~SqlitePreferences() override;

  bool Save() override;

  // How long a save waits for another connection's write to finish before it fails.
  void SetBusyTimeout(std::chrono::milliseconds wait);

  // What opening had to repair (empty when the file was fine), for the log.
  const std::string& recovery() const { return recovery_; }
  // Where an unreadable file was moved (empty when none was): the log calls that an error.
  const std::filesystem::path& keptAside() const { return keptAside_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  SqlitePreferences(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}
  bool LoadAll(std::string& error);
  bool WriteChanges();

  std::filesystem::path file_;
  sqlite3* db_;
  std::string recovery_;
  std::filesystem::path keptAside_;
};

}  // namespace lumora::platform

/*
 * Keeps preferences in memory and mirrors them to one SQLite table. Open() opens and checks the
 * file, then LoadAll() fills values_; a damaged file is moved aside and the whole sequence runs
 * once more on a new one. Save() wraps WriteChanges() in a transaction and marks the values saved
 * only after the commit, so a failed save leaves its changes for the next. The object owns the
 * connection and closes it in its destructor.
 */
#include "platform/prefs/sqlite_preferences.h"

#include <sqlite3.h>

#include <cstdint>
#include <system_error>

namespace lumora::platform {

namespace fs = std::filesystem;

namespace {

// These numbers are stored in the kind column, so changing one would make existing rows unreadable
// or misread.
enum Kind : int { kString = 0, kInt = 1, kFloat = 2 };

std::string Message(sqlite3* db, const char* what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Runs statements that return nothing.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  return false;
}

// Owns one prepared statement. A failed prepare leaves it null, which the bool test reports and
// sqlite3_finalize accepts. Finalizing by scope matters: sqlite3_close refuses to close a
// connection that still has statements.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

sqlite3* OpenDatabase(const fs::path& file, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = Message(db, ("cannot open " + file.string()).c_str());
    // SQLite usually hands out a handle even when opening fails; it carries the message and must
    // still be closed.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // Another process of ours may hold the file for a moment; wait briefly rather than fail.
  sqlite3_busy_timeout(db, 2000);
  return db;
}

// Whether the last failure says the file's content is not a usable database (as opposed to,
// say, a folder we may not write to).
bool SaysDamaged(sqlite3* db) {
  // Extended result codes are on, so the low byte holds the primary code: SQLITE_CORRUPT_VTAB is
  // 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
  const int rc = sqlite3_errcode(db) & 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Sets the journal up and makes sure the file is a healthy database with our table.
bool Prepare(sqlite3* db, std::string& error, bool& damaged) {
  // SQLite reads the file lazily, so a file that is no database tends to open without error and
  // fail only here.
  if (!Exec(db, "PRAGMA journal_mode=WAL", error)) {
    damaged = SaysDamaged(db);
    return false;
  }
  if (!Exec(db, "PRAGMA synchronous=FULL", error)) return false;
  Statement check(db, "PRAGMA quick_check");
  if (!check) {
    error = Message(db, "cannot check the database");
    return false;
  }
  if (sqlite3_step(check.get()) != SQLITE_ROW) {
    error = Message(db, "cannot check the database");
    damaged = SaysDamaged(db);
    return false;
  }
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  // A healthy database answers with the single row "ok"; any other text describes a problem, so
  // the first row is enough.
  if (!verdict || std::string(verdict) != "ok") {
    error = std::string("database check failed: ") + (verdict ? verdict : "no answer");
    damaged = true;
    return false;
  }
  // The value column has no declared type, so SQLite keeps each value in the type it was bound
  // with. LoadAll() compares that type with kind.
  if (!Exec(db,
            "CREATE TABLE IF NOT EXISTS prefs ("
            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
            error)) {
    damaged = SaysDamaged(db);
    return false;
  }
  return true;
}

// Moves an unreadable database and its journal files out of the way; the name it got.
fs::path MoveAside(const fs::path& file) {
  // Takes the first free number, so earlier set-aside files are not overwritten. The journal files
  // must go too: a leftover -wal beside a new database of the same name would belong to the wrong
  // file.
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path target = file;
    target += ".unreadable-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(file, target, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path journal = file;
      journal += suffix;
      fs::path journalTarget = target;
      journalTarget += suffix;
      if (fs::exists(journal, ec)) fs::rename(journal, journalTarget, ec);
    }
    return target;
  }
}

}  // namespace

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const fs::path& file,
                                                           std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string recovery;
  fs::path keptAside;
  // The second round happens only after a damaged file was moved aside. Other failures, such as a
  // locked file or a folder without write access, return at once and leave the file where it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string problem;
    bool damaged = false;
    sqlite3* db = OpenDatabase(file, problem);
    if (db && Prepare(db, problem, damaged)) {
      // From here prefs owns db, so only the else branch closes it by hand.
      std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(file, db));
      if (prefs->LoadAll(problem)) {
        // Replaces any note LoadAll() left about skipped rows; the move is the more important
        // news.
        if (!recovery.empty()) prefs->recovery_ = std::move(recovery);
        prefs->keptAside_ = keptAside;
        return prefs;
      }
      // Asked while prefs is still alive, since its destructor closes db at the end of this block.
      damaged = SaysDamaged(db);
    } else {
      sqlite3_close(db);
    }
    if (attempt == 1 || !damaged || !fs::exists(file, ec)) {
      // Whatever failed (a read-only folder, say), the message names the file.
      error = problem.find(file.string()) == std::string::npos
                  ? "preferences file " + file.string() + ": " + problem
                  : problem;
      return nullptr;
    }
    keptAside = MoveAside(file);
    recovery = "preferences file " + file.string() + " was unreadable (" + problem +
               "); kept it as " + keptAside.string() + " and started a new one";
  }
  return nullptr;
}

SqlitePreferences::~SqlitePreferences() { sqlite3_close(db_); }

void SqlitePreferences::SetBusyTimeout(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

bool SqlitePreferences::LoadAll(std::string& error) {
  Statement select(db_, "SELECT key, kind, value FROM prefs");
  if (!select) {
    error = Message(db_, "cannot read the preferences");
    return false;
  }
  int rc;
  std::size_t skipped = 0;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // Asked after sqlite3_column_text, so it counts the bytes of the UTF-8 text. Using the length
    // keeps keys with embedded zero bytes whole.
    const int keyBytes = sqlite3_column_bytes(select.get(), 0);
    const int kind = sqlite3_column_int(select.get(), 1);
    const int type = sqlite3_column_type(select.get(), 2);
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(keyBytes));
    if (kind == kString && type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
      values_.Load(
          std::move(key),
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2))));
    } else if (kind == kInt && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(select.get(), 2);
      // SQLite integers have 64 bits. 2147483648, one above INT32_MAX, is skipped rather than
      // wrapped to a negative number.
      if (v < INT32_MIN || v > INT32_MAX) {
        ++skipped;
        continue;
      }
      values_.Load(std::move(key), static_cast<int>(v));
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values_.Load(std::move(key), static_cast<float>(sqlite3_column_double(select.get(), 2)));
    } else {
      ++skipped;
    }
  }
  // The loop also ends on an error; only SQLITE_DONE means that every row was seen.
  if (rc != SQLITE_DONE) {
    error = Message(db_, "cannot read the preferences");
    return false;
  }
  if (skipped > 0) {
    recovery_ = std::to_string(skipped) + " stored preference(s) of an unknown kind were ignored";
  }
  return true;
}

bool SqlitePreferences::Save() {
  if (!values_.hasChanges()) {
    lastError_.clear();
    return true;
  }
  // Takes the write lock at once, so waiting for another writer happens here, under the busy
  // timeout, and not halfway through the changes.
  if (!Exec(db_, "BEGIN IMMEDIATE", lastError_)) return false;
  if (!WriteChanges()) {
    // The rollback's own error goes elsewhere, so lastError_ keeps the reason the save failed.
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return false;
  }
  if (!Exec(db_, "COMMIT", lastError_)) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return false;
  }
  values_.MarkSaved();
  lastError_.clear();
  return true;
}

bool SqlitePreferences::WriteChanges() {
  // Must come before the upserts, or it would delete values set after the clear.
  if (values_.clearedAll() && !Exec(db_, "DELETE FROM prefs", lastError_)) return false;
  Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert || !remove) {
    lastError_ = Message(db_, "cannot prepare the save");
    return false;
  }
  for (const std::string& key : values_.changedKeys()) {
    const auto* value = values_.Find(key);
    // A changed key without a value was removed, so its row is deleted.
    sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
    // A statement that has been stepped must be reset before it takes new bindings.
    sqlite3_reset(stmt);
    // SQLITE_STATIC makes SQLite use the bytes in place; key and value stay alive and unchanged
    // until the step below.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      if (const auto* s = std::get_if<std::string>(value)) {
        sqlite3_bind_int(stmt, 2, kString);
        sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else if (const auto* i = std::get_if<int>(value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int(stmt, 3, *i);
      } else {
        sqlite3_bind_int(stmt, 2, kFloat);
        sqlite3_bind_double(stmt, 3, static_cast<double>(std::get<float>(*value)));
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      lastError_ = Message(db_, ("cannot save '" + key + "'").c_str());
      return false;
    }
  }
  return true;
}

}  // namespace lumora::platform

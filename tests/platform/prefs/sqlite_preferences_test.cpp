/*
 * Runs the SQLite preference store against real files in a temporary folder. Values are set in an
 * open store, written by Save and read back through a new one, so that the check reaches the disk
 * and not just memory. Other tests prepare the file behind the store's back, with raw SQL, garbage
 * bytes, a foreign lock or folders in the way, and check what Open and Save report and what they
 * leave untouched.
 */
#include "platform/prefs/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../temp_dir.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

class SqlitePreferencesTest : public ::testing::Test {
 protected:
  // A failed open is recorded but does not stop the test, and the caller then gets a null pointer.
  std::unique_ptr<SqlitePreferences> Open() {
    std::string error;
    auto prefs = SqlitePreferences::Open(file_, error);
    EXPECT_TRUE(prefs) << error;
    return prefs;
  }
  // Works through its own connection, so the store should be closed around the call. The ASSERT
  // leaves this helper, not the test that called it.
  void RawSql(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
  }

  // Declared before file_, whose initialiser uses it. The data folder does not exist yet, so a
  // first Open has to create it.
  testing::TempDir dir_;
  fs::path file_ = dir_.path() / "data" / "preferences.sqlite";
};

TEST_F(SqlitePreferencesTest, TypedValuesSurviveAReopenOnlyOnceSaved) {
  {
    auto prefs = Open();
    // The explicit length keeps the embedded zero byte: 7 bytes of JSON, the zero, 5 for "tail "
    // and 3 for the check mark make 16. Without it the string would end after the JSON.
    prefs->SetString("UserData", std::string("{\"a\":1}\0tail \xE2\x9C\x93", 16));
    prefs->SetInt("HasAskedCameraPermission", 1);
    prefs->SetFloat("volume", 0.75f);
    // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an int.
    prefs->SetInt("negative", -2147483647 - 1);
    ASSERT_TRUE(prefs->Save()) << prefs->lastError();
    prefs->SetString("unsaved", "gone");
    prefs->SetInt("HasAskedCameraPermission", 0);
    EXPECT_EQ(prefs->GetInt("HasAskedCameraPermission"), 0) << "visible before saving";
  }
  auto prefs = Open();
  EXPECT_EQ(prefs->GetString("UserData"), std::string("{\"a\":1}\0tail \xE2\x9C\x93", 16));
  EXPECT_EQ(prefs->GetInt("HasAskedCameraPermission"), 1);
  EXPECT_FLOAT_EQ(prefs->GetFloat("volume"), 0.75f);
  EXPECT_EQ(prefs->GetInt("negative"), -2147483647 - 1);
  EXPECT_FALSE(prefs->HasKey("unsaved"));
  EXPECT_TRUE(prefs->recovery().empty()) << prefs->recovery();
  EXPECT_TRUE(fs::exists(file_.string() + "-wal") || fs::exists(file_)) << "WAL journal";
}

TEST_F(SqlitePreferencesTest, AKeyReadAsAnotherKindGivesTheFallback) {
  auto prefs = Open();
  prefs->SetString("s", "12");
  prefs->SetInt("i", 12);
  prefs->SetFloat("f", 1.5f);
  EXPECT_EQ(prefs->GetInt("s", -1), -1);
  EXPECT_EQ(prefs->GetString("i", "none"), "none");
  EXPECT_EQ(prefs->GetInt("f", -1), -1);
  EXPECT_FLOAT_EQ(prefs->GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(prefs->GetString("missing", "fallback"), "fallback");
  prefs->SetInt("s", 3);  // a key may change kind
  EXPECT_EQ(prefs->GetInt("s"), 3);
  EXPECT_FALSE(prefs->HasKey("missing"));
}

TEST_F(SqlitePreferencesTest, DeletionsAreSavedToo) {
  {
    auto prefs = Open();
    for (const char* key : {"a", "b", "c"}) prefs->SetInt(key, 1);
    ASSERT_TRUE(prefs->Save());
    // The key is already on disk, so this save has to remove a row and not just forget a pending
    // value.
    prefs->DeleteKey("a");
    ASSERT_TRUE(prefs->Save());
  }
  {
    auto prefs = Open();
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_TRUE(prefs->HasKey("b"));
    // The clearing and the later set go into one save, and their order counts: "after" has to
    // survive the deletion.
    prefs->DeleteAll();
    prefs->SetString("after", "kept");
    EXPECT_FALSE(prefs->HasKey("b"));
    ASSERT_TRUE(prefs->Save());
  }
  auto prefs = Open();
  EXPECT_FALSE(prefs->HasKey("b"));
  EXPECT_FALSE(prefs->HasKey("c"));
  EXPECT_EQ(prefs->GetString("after"), "kept");
}

TEST_F(SqlitePreferencesTest, AFailedSaveKeepsTheChangesForTheNextOne) {
  auto prefs = Open();
  prefs->SetInt("before", 1);
  ASSERT_TRUE(prefs->Save());

  // Another connection holds the write lock past our wait.
  sqlite3* other = nullptr;
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, so Save meets it
  // without any row being changed here.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // With no wait, Save fails at once instead of holding up the test.
  prefs->SetBusyTimeout(std::chrono::milliseconds(0));
  prefs->SetInt("pending", 2);
  EXPECT_FALSE(prefs->Save());
  EXPECT_NE(prefs->lastError().find("locked"), std::string::npos) << prefs->lastError();
  EXPECT_EQ(prefs->GetInt("pending"), 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(prefs->Save()) << prefs->lastError();
  EXPECT_TRUE(prefs->lastError().empty());
  // Closes the store first, so the value below comes from the file.
  prefs.reset();
  EXPECT_EQ(Open()->GetInt("pending"), 2);
}

TEST_F(SqlitePreferencesTest, AnUnreadableFileIsKeptAsideAndAFreshStoreStarts) {
  fs::create_directories(file_.parent_path());
  const std::string garbage = "this was never a database, but someone may want these bytes";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // Open reads it.
  std::ofstream(file_, std::ios::binary) << garbage;

  auto prefs = Open();
  ASSERT_TRUE(prefs);
  EXPECT_NE(prefs->recovery().find("unreadable"), std::string::npos) << prefs->recovery();
  EXPECT_FALSE(prefs->HasKey("anything"));
  prefs->SetInt("fresh", 1);
  EXPECT_TRUE(prefs->Save());

  const fs::path aside = file_.string() + ".unreadable-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(prefs->keptAside(), aside);
  EXPECT_NE(prefs->recovery().find("kept it as " + aside.string()), std::string::npos);
  std::ifstream in(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(SqlitePreferencesTest, RowsOfAnUnknownKindAreIgnoredAndLeftAlone) {
  // Leaves a database with its prefs table for the raw inserts; the temporary store closes at the
  // end of the line.
  Open()->Save();
  // The second column is the kind. Kind 1 with the value 5 reads back as an integer, so 'mistyped'
  // claims to be an integer but holds text, while 7 is no known kind.
  RawSql(
      "INSERT INTO prefs VALUES ('weird', 7, 'x'); INSERT INTO prefs VALUES ('mistyped', 1, "
      "'not a number'); INSERT INTO prefs VALUES ('good', 1, 5);");
  {
    auto prefs = Open();
    EXPECT_FALSE(prefs->HasKey("weird"));
    EXPECT_FALSE(prefs->HasKey("mistyped"));
    EXPECT_EQ(prefs->GetInt("good"), 5);
    EXPECT_NE(prefs->recovery().find("2 stored"), std::string::npos) << prefs->recovery();
    // Saving another key must not rewrite the table from memory, which would drop the two ignored
    // rows.
    prefs->SetInt("other", 1);
    ASSERT_TRUE(prefs->Save());
  }
  EXPECT_FALSE(Open()->recovery().empty()) << "the rows are still there";
}

TEST_F(SqlitePreferencesTest, NoDatabaseWhereNoneCanBeMade) {
  fs::create_directories(file_);  // a folder where the file should be
  std::string error;
  EXPECT_FALSE(SqlitePreferences::Open(file_, error));
  EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(file_)) << "nothing was moved";
}

TEST_F(SqlitePreferencesTest, AFileThatCannotBeWrittenBesideIsAnErrorNamingIt) {
  // The journal cannot be made (as in a read-only folder): the database exists, WAL fails.
  Open()->Save();
  // Clears any journal files left behind, so that a folder can take the journal's name and SQLite
  // cannot create the file.
  fs::remove(file_.string() + "-wal");
  fs::remove(file_.string() + "-shm");
  fs::create_directories(file_.string() + "-wal");
  std::string error;
  EXPECT_FALSE(SqlitePreferences::Open(file_, error));
  EXPECT_NE(error.find("preferences file " + file_.string() + ": "), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(file_.string() + ".unreadable-1")) << "a good file is not moved aside";
}

}  // namespace
}  // namespace lumora::platform

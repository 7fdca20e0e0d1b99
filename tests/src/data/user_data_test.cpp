/*
 * Checks how UserData loads, changes, saves and recovers the user's record, with an in-memory
 * preferences store in place of a device's. GetUserData parses the JSON text under the UserData
 * key or builds a new record of 24 slots, and the object it returns writes itself back to that
 * same store as it is changed, so the store must outlive it. To see what was really saved, tests
 * call Restarted for a second store that holds the saved state and load from that. Errors go to
 * the log rather than to the caller.
 */
#include "src/data/user_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/json/json_fields.h"
#include "engine/services/memory_preferences.h"

namespace lumora {
namespace {

using engine::LogLevel;
using engine::MemoryPreferences;

// Builds the exact text of a slot as a new record writes it, so field order and spacing count. An
// unset description is written as instance id 0, and the unlock date does not appear in the text
// at all.
std::string Slot(bool available) {
  return std::string(R"({"address":"","available":)") + (available ? "true" : "false") +
         R"(,"lensAvailable":false,"visited":false,"data":{"instanceID":0},"hidden":true})";
}

class UserDataTest : public ::testing::Test {
 protected:
  UserData Load() { return UserData::GetUserData(store_, log_); }
  // What a new run would read from the store.
  UserData Reloaded() {
    // The restarted store is kept in a member because the returned record goes on using it. A
    // second call replaces that store, so a record from an earlier call must not be changed
    // afterwards.
    restarted_ = store_.Restarted();
    return UserData::GetUserData(*restarted_, log_);
  }

  engine::Log log_;
  MemoryPreferences store_;
  std::unique_ptr<MemoryPreferences> restarted_;
};

// Compares the whole record with literal text, so a changed default, field name, field order or
// slot count shows up here.
TEST_F(UserDataTest, TheInitialRecordIsPinned) {
  std::string expected = R"({"firstRun":true,"experienceDataList":{"experiences":[)";
  // The comma precedes each slot but the first, and i < 3 makes slots 0, 1 and 2 the ones
  // available from the start.
  for (int i = 0; i < 24; ++i) expected += (i ? "," : "") + Slot(i < 3);
  expected += R"(]},"copyVersion":1,"contentVersion":1})";

  engine::LogCapture log(log_);
  const UserData data = Load();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Created NEW data"));
  EXPECT_EQ(engine::ToJson(data), expected);
  EXPECT_EQ(store_.Restarted()->GetString("UserData"), expected) << "saved at once";
  // The date and the description are checked on the object, since the text leaves out the first
  // and shows the second only as an id.
  EXPECT_EQ(data.slots()[0].unlockDate, engine::DateTime::MinValue());
  EXPECT_FALSE(data.slots()[0].data);
}

TEST_F(UserDataTest, ASavedRecordIsRetrievedAsIs) {
  {
    // The inner scope ends this record before the reload, so what is read below can only come from
    // the store.
    UserData data = Load();
    data.OnboardingComplete();
    data.SetAddressForId("experiences/nigeria", 4);
    data.UnlockLens(4);
    data.SetCopyVersion(3);
  }
  engine::LogCapture log(log_);
  const UserData again = Reloaded();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Retrieved data"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Created NEW data"));
  EXPECT_FALSE(again.firstRun);
  EXPECT_EQ(again.copyVersion, 3);
  EXPECT_EQ(again.GetIdForAddress("experiences/nigeria"), 4);
  EXPECT_TRUE(again.IsLensUnlocked(4));
}

// Each mutation is saved before it returns: a new run right after it sees the change.
TEST_F(UserDataTest, EveryChangeIsSavedAtOnce) {
  // saves is the exact number of store saves that the change must cause, so a superfluous save
  // fails as well as a lost one.
  struct Case {
    const char* what;
    std::function<void(UserData&)> change;
    std::function<bool(const UserData&)> saved;
    int saves;
  };
  // The list forms save once per id: unlocking 7, 8 and 23 makes three saves. The calls that cover
  // all 24 slots save once at the end.
  const Case cases[] = {
      {"onboarding", [](UserData& u) { u.OnboardingComplete(); },
       [](const UserData& u) { return !u.firstRun; }, 1},
      {"visible", [](UserData& u) { u.SetExperienceVisible(5); },
       [](const UserData& u) { return !u.slots()[5].hidden; }, 1},
      {"unlock", [](UserData& u) { u.UnlockExperience(9); },
       [](const UserData& u) { return u.slots()[9].available; }, 1},
      {"unlock several",
       [](UserData& u) {
         u.UnlockExperience(std::vector<int>{7, 8, 23});
       },
       [](const UserData& u) { return u.slots()[7].available && u.slots()[23].available; }, 3},
      {"unlock all", [](UserData& u) { u.UnlockAllExperiences(); },
       [](const UserData& u) {
         for (const auto& s : u.slots())
           if (!s.available) return false;
         return true;
       },
       1},
      {"lens", [](UserData& u) { u.UnlockLens(2); },
       [](const UserData& u) { return u.IsLensUnlocked(2); }, 1},
      {"lenses",
       [](UserData& u) {
         u.UnlockLens(std::vector<int>{1, 2});
       },
       [](const UserData& u) { return u.IsLensUnlocked(1) && u.IsLensUnlocked(2); }, 2},
      {"all lenses", [](UserData& u) { u.UnlockAllLenses(); },
       [](const UserData& u) { return u.IsLensUnlocked(0) && u.IsLensUnlocked(23); }, 1},
      {"visited", [](UserData& u) { u.MarkExperienceVisited(3); },
       [](const UserData& u) { return u.IsVisited(3); }, 1},
      {"visited by address",
       [](UserData& u) {
         // The address has to be set first, because SetVisited finds its slot by it. Each of the
         // two calls saves, hence the count of 2.
         u.SetAddressForId("a", 6);
         u.SetVisited(std::string_view("a"));
       },
       [](const UserData& u) { return u.IsVisited("a") && u.IsVisited(6); }, 2},
      {"versions",
       [](UserData& u) {
         u.SetCopyVersion(4);
         u.SetContentVersion(5);
       },
       [](const UserData& u) { return u.copyVersion == 4 && u.contentVersion == 5; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPreferences store;
    UserData data = UserData::GetUserData(store, log_);
    // Creating the record saves it too, so the count is taken after the load and the difference
    // belongs to the change alone.
    const int before = store.saveCount();
    c.change(data);
    EXPECT_EQ(store.saveCount() - before, c.saves);
    EXPECT_FALSE(store.hasUnsavedChanges());
    // Loading again from the saved state proves that the change is in the stored text and not
    // merely in data.
    auto restarted = store.Restarted();
    EXPECT_TRUE(c.saved(UserData::GetUserData(*restarted, log_)));
  }
}

// Stored text that cannot be used is copied to a numbered key and a new record takes its place, so
// the old text can still be recovered. The error names both the reason and that key.
TEST_F(UserDataTest, AnUnreadableRecordIsKeptAsideAndReplaced) {
  // One slot above the limit. The list must hold exactly 24 slots: a longer one is not cut and a
  // shorter one is not padded.
  std::string tooMany = R"({"experienceDataList":{"experiences":[)";
  for (int i = 0; i < 25; ++i) tooMany += (i ? "," : "") + Slot(true);
  tooMany += "]}}";
  std::string tooFew = R"({"experienceDataList":{"experiences":[)" + Slot(true) + "]}}";
  struct Case {
    std::string stored;
    const char* reason;
  };
  // A reason about a field gives its full path, with the index inside a list. Field errors win
  // over the slot count: the record whose only slot has a numeric visited is also 23 slots short,
  // yet the field is what gets reported.
  const Case cases[] = {
      {"not json {", "parse error"},
      {"[1,2,3]", "value: expected an object"},
      {"{}", "has 0 slots, not 24"},
      {tooFew, "has 1 slots, not 24"},
      {tooMany, "has 25 slots, not 24"},
      {R"({"firstRun":"yes"})", "firstRun: expected a boolean"},
      {R"({"copyVersion":1.5})", "copyVersion: expected an integer"},
      {R"({"experienceDataList":{"experiences":[{"visited":1}]}})",
       "experienceDataList.experiences[0].visited: expected a boolean"},
      {R"({"experienceDataList":{"experiences":[{"address":null}]}})",
       "experienceDataList.experiences[0].address: expected a string"},
      {"", "empty or not a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MemoryPreferences store;
    store.SetString("UserData", c.stored);
    store.SetInt("HasAskedCameraPermission", 1);
    store.Save();
    engine::LogCapture log(log_);
    const UserData data = UserData::GetUserData(store, log_);
    // The replacement must equal a record built directly by InitialiseData, compared as JSON text.
    EXPECT_EQ(engine::ToJson(data), engine::ToJson(UserData::InitialiseData(store, log_)));
    // Guards the access to entries()[0], which also requires the error to be logged ahead of the
    // message about the new record.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string& error = log.entries()[0].text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("UserData.unreadable-1"), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Created NEW data"));
    // Both the fresh record and the kept text are saved; nothing else is touched.
    const auto restarted = store.Restarted();
    EXPECT_EQ(restarted->GetString("UserData.unreadable-1"), c.stored);
    EXPECT_EQ(restarted->GetString("UserData"), engine::ToJson(data));
    EXPECT_EQ(restarted->GetInt("HasAskedCameraPermission"), 1);
  }
}

// A stored integer is handled like text that does not parse. Number 1 is already taken by an older
// copy, so the next free number, 2, is used.
TEST_F(UserDataTest, AStoredValueOfAnotherKindIsUnreadableToo) {
  store_.SetInt("UserData", 12);
  store_.SetString("UserData.unreadable-1", "an older one");
  engine::LogCapture log(log_);
  // The returned record is dropped; the load is run for what it does to the store and the log.
  Load();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(store_.GetString("UserData.unreadable-1"), "an older one") << "never overwritten";
  EXPECT_TRUE(store_.HasKey("UserData.unreadable-2"));
  EXPECT_TRUE(Reloaded().firstRun);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the replacement reads back fine";
}

// Three calls merge a content list into the record, and position alone links an entry to a slot:
// entry 3 goes to slot 3. The five entries reveal slots 0 to 4, even slot 2, whose entry has no
// address, and slots 5 to 23 stay as they were.
TEST_F(UserDataTest, MergingTheContentFile) {
  UserData data = Load();
  data.UnlockExperience(4);
  const std::vector<ExperienceItem> entries = {
      {"experiences/nigeria", false, ""},
      {"experiences/usa", true, "2026-06-01T18:00:00"},
      {"", false, "not a date"},
      {"experiences/sweden", true, ""},
      {"experiences/japan", false, "2026-07-01"},  // slot 4 was unlocked before
  };
  engine::LogCapture log(log_);
  data.CheckForUnlockedContent(entries);
  data.UdpateAddresses(entries);
  data.UdpateUnlockDates(entries);

  for (int i = 0; i < 5; ++i) EXPECT_FALSE(data.slots()[i].hidden) << i;
  for (int i = 5; i < 24; ++i) {
    EXPECT_TRUE(data.slots()[i].hidden) << i;
    EXPECT_EQ(data.slots()[i].address, "") << i;
    EXPECT_EQ(data.slots()[i].available, false) << i;
  }
  EXPECT_TRUE(data.slots()[0].available) << "an initial slot stays available";
  EXPECT_TRUE(data.slots()[1].available);
  EXPECT_TRUE(data.slots()[3].available) << "\"unlocked\": true unlocks";
  EXPECT_TRUE(data.slots()[4].available) << "\"unlocked\": false never locks again";
  EXPECT_EQ(data.GetIdForAddress("experiences/sweden"), 3);
  EXPECT_EQ(data.slots()[1].unlockDate, *engine::DateTime::FromParts(2026, 6, 1, 18));
  // A date may come without a time; 2026-07-01 parses to the value built from year, month and day
  // alone.
  EXPECT_EQ(data.slots()[4].unlockDate, *engine::DateTime::FromParts(2026, 7, 1));
  EXPECT_EQ(data.slots()[0].unlockDate, engine::DateTime::MinValue());
  // A date that does not parse leaves the slot at MinValue, just like an entry without a date, and
  // the log line is what tells the two apart.
  EXPECT_EQ(data.slots()[2].unlockDate, engine::DateTime::MinValue());
  EXPECT_TRUE(log.ContainsText("\"not a date\" is not a date"));

  // Entries past the 24th are not slots.
  std::vector<ExperienceItem> tooMany(30, {"x", true, ""});
  data.CheckForUnlockedContent(tooMany);
  // Of the 30 entries, those at 24 to 29 have no slot and are passed over without an error. The
  // count also covers the merge above, so the bad date may not be logged as an error either.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(UserDataTest, QueriesByAddress) {
  // The description is an asset and needs a world to live in, while the record holds just a
  // reference to it.
  engine::FrameRunner runner;
  auto& description = runner.world().assets().Create<ExperienceItemData>("usa");
  UserData data = Load();
  data.SetAddressForId("experiences/usa", 7);
  data.SetDataForAddress(&description, "experiences/usa");
  // Setters given an unknown address leave the record alone, and the queries below then answer
  // with an empty reference, false or -1.
  data.SetDataForAddress(&description, "experiences/unknown");
  data.SetVisited(std::string_view("experiences/unknown"));

  EXPECT_EQ(data.GetDataForAddress("experiences/usa").Get(), &description);
  EXPECT_FALSE(data.GetDataForAddress("experiences/unknown"));
  EXPECT_FALSE(data.IsVisited("experiences/unknown"));
  EXPECT_FALSE(data.IsLensUnlocked("experiences/unknown"));
  EXPECT_EQ(data.GetIdForAddress("Experiences/USA"), -1) << "ordinal comparison";

  const ExperienceData copy = data.GetExperienceDataForAddress("experiences/usa");
  EXPECT_EQ(copy.address, "experiences/usa");
  const ExperienceData empty = data.GetExperienceDataForAddress("nowhere");
  EXPECT_EQ(empty.address, "");
  // The blank result is not a fresh slot: a fresh one starts hidden, whereas here hidden is false
  // too.
  EXPECT_FALSE(empty.available || empty.lensAvailable || empty.visited || empty.hidden);
  EXPECT_FALSE(empty.data);
  EXPECT_EQ(empty.unlockDate, engine::DateTime::MinValue());

  // The description is written as a reference that a later run cannot use.
  const std::string json = engine::ToJson(data);
  EXPECT_NE(json.find("\"data\":{\"instanceID\":" + std::to_string(description.instanceId()) + "}"),
            std::string::npos);
  const UserData reloaded = Reloaded();
  EXPECT_EQ(reloaded.GetIdForAddress("experiences/usa"), 7);
  // The slot is found by its saved address but its description is empty, so a new run has to set
  // it again with SetDataForAddress.
  EXPECT_FALSE(reloaded.GetDataForAddress("experiences/usa"));
}

TEST_F(UserDataTest, ClearingRemovesEveryKey) {
  Load();
  // The value is arbitrary, since what is checked below is whether the key is still there.
  store_.SetString("DataInitDone", "youbetcha");
  UserData::SetHasAskedMicrophoneAccess(store_, true);
  engine::LogCapture log(log_);
  UserData::ClearSavedData(store_, log_);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "CLEARING USER DATA"));
  // Looking at the restarted store means that the removals must have been saved, not just made in
  // memory.
  const auto restarted = store_.Restarted();
  for (const char* key : {"UserData", "DataInitDone", "HasAskedMicrophonePermission"}) {
    EXPECT_FALSE(restarted->HasKey(key)) << key;
  }
  EXPECT_TRUE(UserData::GetUserData(*restarted, log_).firstRun);
}

// The flags are integers under keys of their own, outside the UserData record. A setter returns
// whether the save worked, not the flag, so storing false still returns true.
TEST_F(UserDataTest, PermissionFlags) {
  EXPECT_FALSE(UserData::HasAskedCameraAccess(store_));
  EXPECT_TRUE(UserData::SetHasAskedCameraAccess(store_, true));
  EXPECT_TRUE(UserData::SetHasAskedStorageAccess(store_, false));
  const auto restarted = store_.Restarted();
  EXPECT_TRUE(UserData::HasAskedCameraAccess(*restarted));
  EXPECT_EQ(restarted->GetInt("HasAskedCameraPermission", -1), 1);
  EXPECT_FALSE(UserData::HasAskedStorageAccess(*restarted));
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(restarted->GetInt("HasAskedStoragePermission", -1), 0);
  EXPECT_FALSE(UserData::HasAskedMicrophoneAccess(*restarted));
  store_.SetFailSaves(true);
  EXPECT_FALSE(UserData::SetHasAskedMicrophoneAccess(store_, true));
}

TEST_F(UserDataTest, BadIdsAndFailedSavesAreLogged) {
  UserData data = Load();
  engine::LogCapture log(log_);
  const int saves = store_.saveCount();
  // Valid ids run from 0 to 23, so -1 and 24 are the nearest bad ones on either side. A rejected
  // id changes nothing and causes no save.
  data.UnlockExperience(-1);
  data.SetVisited(24);
  EXPECT_EQ(store_.saveCount(), saves);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UserData.UnlockExperience: no slot -1"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UserData.SetVisited: no slot 24"));
  EXPECT_FALSE(data.IsVisited(24));

  store_.SetFailSaves(true);
  data.OnboardingComplete();
  EXPECT_TRUE(log.ContainsText("Could not save UserData: "));
  store_.SetFailSaves(false);
  // A save writes the whole record, not just the slot that changed. The failed call had already
  // cleared firstRun in memory, so this unrelated unlock carries it into the store.
  data.UnlockLens(0);
  EXPECT_FALSE(Reloaded().firstRun) << "the failed change went out with the next save";
}

}  // namespace
}  // namespace lumora

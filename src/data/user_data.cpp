/*
 * Keeps the user's progress as one record in the preferences store. GetUserData loads or creates
 * the record; setters then find a slot by id, change it and write the whole record back. Calls
 * that take an address first search the slots for it. The merge functions apply entry i of a
 * content list to slot i through those same setters, while the permission flags bypass the record
 * and go straight to the store.
 */
#include "src/data/user_data.h"

#include <algorithm>

#include "engine/json/json_fields.h"

namespace lumora {

namespace {

// Reads a stored record onto `record`; false with the reason when it is not a whole record.
bool ReadStored(const std::string& text, UserData& record, std::string& error) {
  if (text.empty()) {
    error = "the value is empty or not a string";
    return false;
  }
  if (!engine::FromJsonOverwrite(text, record, error)) return false;
  const std::size_t slots = record.experienceDataList.experiences.size();
  // JSON that parses is still refused with, say, 23 slots, because ids up to 23 must have a slot
  // behind them. The caller drops the half-checked record on false.
  if (slots != static_cast<std::size_t>(UserData::listSize)) {
    error = "experienceDataList.experiences has " + std::to_string(slots) + " slots, not " +
            std::to_string(UserData::listSize);
    return false;
  }
  return true;
}

// Counts up until a key is unused, so earlier backups are not overwritten: with "-1" and "-2"
// taken, the result ends in "-3".
std::string FreeBackupKey(const engine::Preferences& store) {
  for (int n = 1;; ++n) {
    std::string key = std::string(UserData::UNREADABLE_KEY_PREFIX) + "-" + std::to_string(n);
    if (!store.HasKey(key)) return key;
  }
}

bool SetFlag(engine::Preferences& store, const char* key, bool enabled) {
  store.SetInt(key, enabled ? 1 : 0);
  return store.Save();
}

}  // namespace

UserData UserData::InitialiseData(engine::Preferences& store, engine::Log& log) {
  UserData data(store, log);
  data.experienceDataList.experiences.resize(listSize);
  for (int i = 0; i < listSize; ++i) {
    ExperienceData& slot = data.experienceDataList.experiences[static_cast<std::size_t>(i)];
    // Available and hidden are independent: slots 0 to 2 start unlocked, yet stay hidden until a
    // content list has an entry for them.
    slot.available = i < 3;
    slot.hidden = true;
  }
  return data;
}

UserData UserData::GetUserData(engine::Preferences& store, engine::Log& log) {
  if (store.HasKey(USER_DATA_KEY)) {
    const std::string text = store.GetString(USER_DATA_KEY);
    // Read onto a record without slots, so a stored one must bring all 24 of its own.
    UserData stored(store, log);
    std::string error;
    if (ReadStored(text, stored, error)) {
      log.Info("Retrieved data");
      return stored;
    }
    const std::string backup = FreeBackupKey(store);
    // Not flushed here: the SaveData below flushes the backup together with the new record. This
    // must run before that call, which overwrites the unreadable text.
    store.SetString(backup, text);
    log.Error("Stored UserData could not be read (" + error + "); kept it under \"" + backup +
              "\" and started a new record");
  }
  log.Info("Created NEW data");
  UserData fresh = InitialiseData(store, log);
  SaveData(fresh);
  return fresh;
}

// A failed save leaves the change in memory and tells the caller nothing. Since the whole record
// is written each time, the next successful save includes it.
void UserData::SaveData(const UserData& userData) {
  userData.store_->SetString(USER_DATA_KEY, engine::ToJson(userData));
  if (!userData.store_->Save()) {
    userData.log_->Error("Could not save UserData: " + userData.store_->lastError());
  }
}

void UserData::ClearSavedData(engine::Preferences& store, engine::Log& log) {
  log.Info("CLEARING USER DATA");
  // This also removes the permission flags and the unreadable backups. A UserData object still in
  // memory keeps its values, and its next setter writes them back.
  store.DeleteAll();
  if (!store.Save()) log.Error("Could not clear the saved data: " + store.lastError());
}

// The bounds check shared by the setters: on null they skip both the change and the save. Id 24 on
// a full record logs the operation's name and "no slot 24". The pointer aims into the vector, so
// it must not be held across a resize.
ExperienceData* UserData::Slot(int id, const char* operation) {
  if (id < 0 || id >= static_cast<int>(experienceDataList.experiences.size())) {
    log_->Error(std::string("UserData.") + operation + ": no slot " + std::to_string(id));
    return nullptr;
  }
  return &experienceDataList.experiences[static_cast<std::size_t>(id)];
}

// When two slots share an address the lowest index wins, the same choice GetIdForAddress makes.
const ExperienceData* UserData::FindSlot(std::string_view address) const {
  for (const auto& slot : experienceDataList.experiences) {
    if (slot.address == address) return &slot;
  }
  return nullptr;
}

void UserData::OnboardingComplete() {
  firstRun = false;
  Save();
}

void UserData::SetExperienceVisible(int id) {
  if (ExperienceData* slot = Slot(id, "SetExperienceVisible")) {
    slot->hidden = false;
    Save();
  }
}

// Leaves the hidden flag alone; showing a slot is the job of SetExperienceVisible.
void UserData::UnlockExperience(int id) {
  if (ExperienceData* slot = Slot(id, "UnlockExperience")) {
    slot->available = true;
    Save();
  }
}

void UserData::UnlockExperience(const std::vector<int>& ids) {
  // Each id is saved on its own, so three valid ids cost three saves. A bad id is logged and the
  // rest still go through.
  for (int id : ids) UnlockExperience(id);
}

void UserData::UnlockAllExperiences() {
  // Sets the flags directly, so the whole list costs one save and not one per slot.
  for (auto& slot : experienceDataList.experiences) slot.available = true;
  Save();
}

void UserData::UnlockLens(int id) {
  if (ExperienceData* slot = Slot(id, "UnlockLens")) {
    slot->lensAvailable = true;
    Save();
  }
}

void UserData::UnlockLens(const std::vector<int>& ids) {
  for (int id : ids) UnlockLens(id);
}

void UserData::UnlockAllLenses() {
  for (auto& slot : experienceDataList.experiences) slot.lensAvailable = true;
  Save();
}

void UserData::SetVisited(int id) {
  if (ExperienceData* slot = Slot(id, "SetVisited")) {
    slot->visited = true;
    Save();
  }
}

void UserData::SetVisited(std::string_view address) {
  const int id = GetIdForAddress(address);
  // An unknown address is dropped silently; passing -1 on would make Slot log an error.
  if (id != -1) SetVisited(id);
}

void UserData::SetAddressForId(const std::string& address, int id) {
  if (ExperienceData* slot = Slot(id, "SetAddressForId")) {
    slot->address = address;
    Save();
  }
}

void UserData::SetUnlockDateForId(engine::DateTime date, int id) {
  if (ExperienceData* slot = Slot(id, "SetUnlockDateForId")) {
    slot->unlockDate = date;
    Save();
  }
}

void UserData::SetDataForId(engine::Ref<ExperienceItemData> data, int id) {
  if (ExperienceData* slot = Slot(id, "SetDataForId")) {
    slot->data = std::move(data);
    Save();
  }
}

void UserData::SetDataForAddress(engine::Ref<ExperienceItemData> data, std::string_view address) {
  const int id = GetIdForAddress(address);
  if (id != -1) SetDataForId(std::move(data), id);
}

// The number is stored as given, without comparing it to the current one, so a lower version
// replaces a higher one.
void UserData::SetCopyVersion(int version) {
  copyVersion = version;
  Save();
}

void UserData::SetContentVersion(int version) {
  contentVersion = version;
  Save();
}

void UserData::CheckForUnlockedContent(const std::vector<ExperienceItem>& entries) {
  // With 30 entries only the first 24 are used; with 10, slots 10 to 23 keep what they have.
  const int count = std::min(static_cast<int>(entries.size()), listSize);
  for (int i = 0; i < count; ++i) {
    SetExperienceVisible(i);
    const ExperienceData* slot = Slot(i, "CheckForUnlockedContent");
    // Skipping slots that are already available avoids a needless save. On a new record, 10
    // unlocked entries cost 10 saves for visibility and 7 more to unlock slots 3 to 9.
    if (slot && entries[static_cast<std::size_t>(i)].unlocked && !slot->available) {
      UnlockExperience(i);
    }
  }
}

// Addresses go by position in the list, while the visited and lens flags stay with the slot index.
// Reordering the content file therefore attaches a slot's progress to a different address. Lookups
// by address find the new ones only after this has run.
void UserData::UdpateAddresses(const std::vector<ExperienceItem>& entries) {
  const int count = std::min(static_cast<int>(entries.size()), listSize);
  for (int i = 0; i < count; ++i) SetAddressForId(entries[static_cast<std::size_t>(i)].address, i);
}

void UserData::UdpateUnlockDates(const std::vector<ExperienceItem>& entries) {
  const int count = std::min(static_cast<int>(entries.size()), listSize);
  for (int i = 0; i < count; ++i) {
    const std::string& text = entries[static_cast<std::size_t>(i)].unlocked_date;
    if (text.empty()) continue;
    if (const auto date = engine::ParseIsoDateTime(text)) {
      SetUnlockDateForId(*date, i);
    } else {
      log_->Warning("UserData: slot " + std::to_string(i) + " keeps its unlock date; \"" + text +
                    "\" is not a date");
    }
  }
}

int UserData::GetIdForAddress(std::string_view address) const {
  const auto& slots = experienceDataList.experiences;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].address == address) return static_cast<int>(i);
  }
  return -1;
}

// Null means either that no slot has the address or that the slot has no data set; callers cannot
// tell which.
engine::Ref<ExperienceItemData> UserData::GetDataForAddress(std::string_view address) const {
  const ExperienceData* slot = FindSlot(address);
  return slot ? slot->data : engine::Ref<ExperienceItemData>();
}

ExperienceData UserData::GetExperienceDataForAddress(std::string_view address) const {
  const ExperienceData* slot = FindSlot(address);
  return slot ? *slot : ExperienceData();
}

bool UserData::IsLensUnlocked(int id) const {
  // Checks the range itself instead of calling Slot, so a query with a bad id answers false
  // without logging an error.
  return id >= 0 && id < static_cast<int>(slots().size()) &&
         slots()[static_cast<std::size_t>(id)].lensAvailable;
}

bool UserData::IsVisited(int id) const {
  return id >= 0 && id < static_cast<int>(slots().size()) &&
         slots()[static_cast<std::size_t>(id)].visited;
}

bool UserData::IsLensUnlocked(std::string_view address) const {
  const ExperienceData* slot = FindSlot(address);
  return slot && slot->lensAvailable;
}

bool UserData::IsVisited(std::string_view address) const {
  const ExperienceData* slot = FindSlot(address);
  return slot && slot->visited;
}

bool UserData::HasAskedCameraAccess(const engine::Preferences& store) {
  return store.GetInt(CAMERA_PERMISSION) != 0;
}
bool UserData::HasAskedMicrophoneAccess(const engine::Preferences& store) {
  return store.GetInt(MICROPHONE_PERMISSION) != 0;
}
bool UserData::HasAskedStorageAccess(const engine::Preferences& store) {
  return store.GetInt(STORAGE_PERMISSION) != 0;
}
// These three setters report a failed save only through their result and log nothing, unlike
// SaveData, so handling it is up to the caller.
bool UserData::SetHasAskedCameraAccess(engine::Preferences& store, bool enabled) {
  return SetFlag(store, CAMERA_PERMISSION, enabled);
}
bool UserData::SetHasAskedMicrophoneAccess(engine::Preferences& store, bool enabled) {
  return SetFlag(store, MICROPHONE_PERMISSION, enabled);
}
bool UserData::SetHasAskedStorageAccess(engine::Preferences& store, bool enabled) {
  return SetFlag(store, STORAGE_PERMISSION, enabled);
}

}  // namespace lumora

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/services/preferences.h"
#include "engine/text/date_time.h"
#include "src/data/content_list.h"
#include "src/data/experience_data.h"

namespace lumora {

// Everything the app remembers about the user between launches, saved under "UserData" in the
// preferences store as one JSON object. Every operation that changes it saves the whole record
// and flushes the store before it returns, so progress survives a kill at any moment.
//
// A record is bound to the store it came from (GetUserData, InitialiseData); the store and
// the log must outlive it. Slot ids are 0 to 23; an operation given another id changes
// nothing and logs an error.
class UserData {
 public:
  static constexpr int listSize = 24;
  static constexpr const char* CAMERA_PERMISSION = "HasAskedCameraPermission";
  static constexpr const char* MICROPHONE_PERMISSION = "HasAskedMicrophonePermission";
  static constexpr const char* STORAGE_PERMISSION = "HasAskedStoragePermission";
  static constexpr const char* USER_DATA_KEY = "UserData";
  // A stored record that cannot be read is kept under the first free key of this name with
  // "-1", "-2", ... appended.
  static constexpr const char* UNREADABLE_KEY_PREFIX = "UserData.unreadable";

  bool firstRun = true;
  ExperienceDataList experienceDataList;
  int copyVersion = 1;
  int contentVersion = 1;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("firstRun", self.firstRun);
    f("experienceDataList", self.experienceDataList);
    f("copyVersion", self.copyVersion);
    f("contentVersion", self.contentVersion);
  }

  // The stored record ("Retrieved data"), or a new initial one, saved ("Created NEW data").
  // A stored record that is not the record's JSON, or has other than 24 slots or a value of
  // the wrong type, is kept aside under the unreadable key (logged as an error) and replaced
  // by a new initial record in the same save.
  static UserData GetUserData(engine::Preferences& store, engine::Log& log);
  // The initial record, not saved: slots 0 to 2 available, every slot hidden, versions 1.
  static UserData InitialiseData(engine::Preferences& store, engine::Log& log);
  // Writes the record under "UserData" and flushes the store; a failure is logged.
  static void SaveData(const UserData& userData);
  // Deletes every key of the store (not only this record's) and flushes.
  static void ClearSavedData(engine::Preferences& store, engine::Log& log);

  void OnboardingComplete();
  void SetExperienceVisible(int id);
  void UnlockExperience(int id);
  void UnlockExperience(const std::vector<int>& ids);
  void UnlockAllExperiences();
  void UnlockLens(int id);
  void UnlockLens(const std::vector<int>& ids);
  void UnlockAllLenses();
  void SetVisited(int id);
  void MarkExperienceVisited(int id) { SetVisited(id); }
  void SetVisited(std::string_view address);
  void SetAddressForId(const std::string& address, int id);
  void SetUnlockDateForId(engine::DateTime date, int id);
  void SetDataForId(engine::Ref<ExperienceItemData> data, int id);
  void SetDataForAddress(engine::Ref<ExperienceItemData> data, std::string_view address);
  void SetCopyVersion(int version);
  void SetContentVersion(int version);

  // Merging the content file: each entry i describes slot i (entries past the 24th are
  // ignored). Listed slots become visible, and available when the entry says "unlocked"
  // (nothing locks a slot again); they take the entry's address; and a non-empty
  // "unlocked_date" becomes the slot's unlock date (one that does not parse is skipped with
  // a warning and keeps the current date).
  void CheckForUnlockedContent(const std::vector<ExperienceItem>& entries);
  void UdpateAddresses(const std::vector<ExperienceItem>& entries);
  void UdpateUnlockDates(const std::vector<ExperienceItem>& entries);

  int GetIdForAddress(std::string_view address) const;
  engine::Ref<ExperienceItemData> GetDataForAddress(std::string_view address) const;
  // A copy of the slot, or the empty record.
  ExperienceData GetExperienceDataForAddress(std::string_view address) const;
  bool IsLensUnlocked(int id) const;
  bool IsVisited(int id) const;
  bool IsLensUnlocked(std::string_view address) const;
  bool IsVisited(std::string_view address) const;

  // The permission flags live beside the record, as ints under their own keys.
  static bool HasAskedCameraAccess(const engine::Preferences& store);
  static bool HasAskedMicrophoneAccess(const engine::Preferences& store);
  static bool HasAskedStorageAccess(const engine::Preferences& store);
  // Store 1 or 0 and flush; false when the store could not save (see its lastError()).
  static bool SetHasAskedCameraAccess(engine::Preferences& store, bool enabled);
  static bool SetHasAskedMicrophoneAccess(engine::Preferences& store, bool enabled);
  static bool SetHasAskedStorageAccess(engine::Preferences& store, bool enabled);

  const std::vector<ExperienceData>& slots() const { return experienceDataList.experiences; }

 private:
  UserData(engine::Preferences& store, engine::Log& log) : store_(&store), log_(&log) {}
  ExperienceData* Slot(int id, const char* operation);
  const ExperienceData* FindSlot(std::string_view address) const;
  void Save() const { SaveData(*this); }

  engine::Preferences* store_;
  engine::Log* log_;
};

}  // namespace lumora

/*
 * Stores the loaded slots, tells listeners, and finds a slot by a linear search.
 */
#include "src/data/app_data.h"

#include "src/data/data_manager.h"

namespace lumora {

void AppData::InitData(ExperienceDataList list) {
  // Stored before the event is raised, so listeners find the new list.
  experienceDataList = std::move(list);
  OnAppDataLoaded.Raise();
}

void AppData::SetDataManager(DataManager* dm) { dataManager = dm; }

ExperienceData AppData::GetExperienceDataForAddress(std::string_view address) const {
  const ExperienceDataList* list = experienceDataList ? &*experienceDataList : nullptr;
  // The user's list replaces the loaded one: an address missing from it gives the empty record,
  // even if experienceDataList has it.
  if (dataManager && dataManager->userData) list = &dataManager->userData->experienceDataList;
  if (list) {
    for (const ExperienceData& e : list->experiences) {
      if (e.address == address) return e;
    }
  }
  return ExperienceData{};
}

}  // namespace lumora

#include "src/data/app_data.h"

#include "src/data/data_manager.h"

namespace lumora {

void AppData::InitData(ExperienceDataList list) {
  experienceDataList = std::move(list);
  OnAppDataLoaded.Raise();
}

ExperienceData AppData::GetExperienceDataForAddress(std::string_view address) const {
  if (experienceDataList) {
    for (const ExperienceData& e : experienceDataList->experiences) {
      if (e.address == address) return e;
    }
  }
  return ExperienceData{};
}

}  // namespace lumora

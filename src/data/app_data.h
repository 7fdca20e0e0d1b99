#pragma once

#include <optional>
#include <string_view>

#include "engine/core/data_asset.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/data/experience_data.h"

namespace lumora {

class DataManager;

// The live list of experience slots that the views read, and the data manager that
// registered itself here.
class AppData : public engine::DataAsset {
 public:
  engine::Event<> OnAppDataLoaded;
  // Empty until the content data is loaded.
  std::optional<ExperienceDataList> experienceDataList;
  engine::Ref<DataManager> dataManager;

  void InitData(ExperienceDataList list);
  void Reset() { experienceDataList.reset(); }
  void SetDataManager(DataManager* dm);
  // A copy of the first slot with this address, or the empty record. Read from the user's
  // progress while a data manager is registered, so unlocks and visits show at once.
  ExperienceData GetExperienceDataForAddress(std::string_view address) const;

  void OnDisable() override { Reset(); }
};

}  // namespace lumora

#pragma once

#include <functional>
#include <optional>

#include "engine/catalog/catalog_operation.h"
#include "engine/core/ref.h"
#include "src/data/app_data.h"
#include "src/data/experience_data_manager.h"
#include "src/data/experience_item_data_loader.h"
#include "src/data/experience_selected_data.h"
#include "src/data/json_data_manager.h"
#include "src/data/user_data.h"
#include "src/framework/locale_manager.h"
#include "src/framework/trevik_manager.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class Permissions;

// The data manager: loads the user's progress, finds the content-data pieces among its
// children and starts the JSON load. The first one registers itself in the shared AppData;
// a second one removes itself.
class DataManager : public TrevikManager {
 public:
  engine::Ref<LocaleManager> localeManager;
  engine::Ref<ExperienceDataManager> experiences;
  engine::Ref<JSONDataManager> jsonData;
  engine::Ref<ExperienceSelectedData> esData;
  engine::Ref<ExperienceItemDataLoader> experienceItemDataLoader;
  // The permission sequencer below the data manager.
  engine::Ref<Permissions> permissions;
  // Empty until set-up, and when the world has no preferences store.
  std::optional<UserData> userData;
  engine::Ref<AppData> appData;
  bool resetAppDataOnDestroy = false;
  bool hasAwaken = false;

  void ManagedAwake() override;
  void ManagedUpdate() override;
  void OnDestroy() override;

  void LoadExperienceItem(const ExperienceData& record,
                          ExperienceItemDataLoader::Callback onCompleted);
  // The descriptions of every slot of the user's progress.
  void LoadExperienceItems();
  // Merges a checked content file into the user's progress and publishes the slots.
  void MergeContent(const ContentList& list);
  void SaveUserData();
  void ResetUserData();

  static void Describe(engine::TypeBuilder<DataManager>& t);
};

}  // namespace lumora

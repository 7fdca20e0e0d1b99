/*
 * Sets up the user's progress and connects the parts that fill it. ManagedAwake reads the saved
 * progress, finds the child components, gives the experience manager its merge hook and then
 * starts the JSON load. When that load reaches the content file, the hook leads to MergeContent,
 * which updates userData and passes the slots to AppData. The load and save methods work on the
 * same userData and do nothing while it is empty.
 */
#include "src/data/data_manager.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "src/experience/ar_helper.h"
#include "src/ui/permissions.h"

namespace lumora {

void DataManager::ManagedAwake() {
  const bool first = appData && !appData->dataManager;
  // Remembered for OnDestroy: just the manager that registered itself here resets the shared
  // AppData, so the removal of a duplicate leaves that data in place.
  resetAppDataOnDestroy = first;
  if (first) {
    appData->SetDataManager(this);
  } else if (appData) {
    world().Destroy(sceneObject());
  }
  if (hasAwaken) return;
  if (auto* store = engine::GetService<engine::Preferences>(world())) {
    userData = UserData::GetUserData(*store, world().log());
  } else {
    log().Error("DataManager: no preferences store; the user's progress is not kept");
  }
  if (esData) {
    esData->ClearSelected();
    // The scene an experience downloads and starts follows the device's AR capability check.
    esData->deviceSupportsAR = [&w = world()] { return ARHelper::Of(w).isARCapable; };
  }
  localeManager = sceneObject().GetComponentInChildren<LocaleManager>(true);
  experiences = sceneObject().GetComponentInChildren<ExperienceDataManager>(true);
  // A hook that is already set is kept. The one installed here holds a Ref, so a merge arriving
  // after this manager is gone does nothing.
  if (experiences && !experiences->mergeIntoProgress) {
    const engine::Ref<DataManager> self(this);
    experiences->mergeIntoProgress = [self](const ContentList& list) {
      if (self) self->MergeContent(list);
    };
  }
  if (experiences) experiences->ManagedAwake();
  jsonData = sceneObject().GetComponentInChildren<JSONDataManager>(true);
  // This starts the load, which reads its stored versions from userData and may call the merge
  // hook, so both are prepared above.
  if (jsonData) jsonData->ManagedAwake();
  experienceItemDataLoader = sceneObject().GetComponentInChildren<ExperienceItemDataLoader>(true);
  permissions = sceneObject().GetComponentInChildren<Permissions>(true);
  hasAwaken = true;
}

void DataManager::ManagedUpdate() {
  if (experiences) experiences->ManagedUpdate();
}

void DataManager::OnDestroy() {
  if (resetAppDataOnDestroy && appData) appData->Reset();
}

void DataManager::LoadExperienceItem(const ExperienceData& record,
                                     ExperienceItemDataLoader::Callback onCompleted) {
  if (!experienceItemDataLoader) return;
  // The pointer refers to the value inside the optional, so this manager has to outlive the load;
  // null is passed when there is no progress to file into.
  experienceItemDataLoader->LoadExperienceItemData(record, userData ? &*userData : nullptr,
                                                   std::move(onCompleted));
}

void DataManager::LoadExperienceItems() {
  if (!experienceItemDataLoader || !userData) return;
  experienceItemDataLoader->LoadExperienceItemData(userData->experienceDataList.experiences,
                                                   &*userData);
}

void DataManager::MergeContent(const ContentList& list) {
  if (!userData) return;
  const auto& entries = list.experiences.data;
  userData->CheckForUnlockedContent(entries);
  userData->UdpateAddresses(entries);
  userData->UdpateUnlockDates(entries);
  // Publishing comes last so that AppData receives the slots with the merged unlocks, addresses
  // and dates.
  if (appData) appData->InitData(userData->experienceDataList);
}

void DataManager::SaveUserData() {
  if (userData) UserData::SaveData(*userData);
}

void DataManager::ResetUserData() {
  auto* store = engine::GetService<engine::Preferences>(world());
  if (!store) return;
  // Saved data is cleared before the read, so userData is rebuilt from the emptied store. Without
  // a store the method returns earlier and the progress in memory stays.
  UserData::ClearSavedData(*store, world().log());
  userData = UserData::GetUserData(*store, world().log());
}

void DataManager::Describe(engine::TypeBuilder<DataManager>& t) {
  t.field("appData", &DataManager::appData)
      .field("esData", &DataManager::esData)
      .method("SaveUserData", &DataManager::SaveUserData)
      .method("LoadExperienceItems", &DataManager::LoadExperienceItems);
}

}  // namespace lumora

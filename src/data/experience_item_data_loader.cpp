/*
 * Loads experience descriptions by address, one routine per load. The public methods all lead to
 * RoutineExperienceItemData, which waits for the catalog, tells the callback, and then files a
 * successful result in the user's progress and in the optional list.
 */
#include "src/data/experience_item_data_loader.h"

#include "engine/content/type_builder.h"
#include "src/data/experience_item_data.h"
#include "src/data/user_data.h"

namespace lumora {

void ExperienceItemDataLoader::LoadExperienceItemData(const ExperienceData& record,
                                                      UserData* userData, Callback onCompleted) {
  if (record.address.empty()) return;
  // The routine takes its own copy of the address, so the record may go away meanwhile; userData
  // is a plain pointer and must stay valid until the routine ends.
  StartRoutine(RoutineExperienceItemData(record.address, std::move(onCompleted), userData));
}

void ExperienceItemDataLoader::Awake() {
  // The list is an asset outside this component, so it can still hold entries from earlier use.
  if (autoResetListOnLoad && experienceItemDataList) experienceItemDataList->Reset();
}

void ExperienceItemDataLoader::OnDestroy() {
  if (autoResetListOnDestroy && experienceItemDataList) experienceItemDataList->Reset();
}

void ExperienceItemDataLoader::LoadExperienceItemData(const std::vector<ExperienceData>& records,
                                                      UserData* userData) {
  // Nothing waits between records, so the loads overlap and may finish in a different order than
  // they started.
  for (const ExperienceData& record : records) LoadExperienceItemData(record, userData, {});
}

void ExperienceItemDataLoader::LoadExperienceItemDataWithOnCompleted(const std::string& address,
                                                                     Callback onCompleted) {
  StartRoutine(RoutineExperienceItemData(address, std::move(onCompleted), nullptr));
}

engine::Routine ExperienceItemDataLoader::RoutineExperienceItemData(std::string address,
                                                                    Callback onCompleted,
                                                                    UserData* userData) {
  engine::Catalog* source = catalog();
  auto operation = source ? source->LoadAsset(address) : Unavailable<engine::AssetOperation>();
  while (!operation->isDone()) co_await engine::NextFrame();
  // The callback hears of failures as well as successes, and it runs before the result is filed,
  // so it cannot yet rely on the progress slot holding the description.
  if (onCompleted) onCompleted(*operation);
  if (!operation->succeeded()) co_return;
  // An asset of another type gives null here, which the list below leaves out.
  engine::Ref<ExperienceItemData> item(dynamic_cast<ExperienceItemData*>(operation->result.Get()));
  if (userData) userData->SetDataForAddress(item, address);
  if (experienceItemDataList && item) experienceItemDataList->AddNewItem(item);
}

void ExperienceItemDataLoader::Describe(engine::TypeBuilder<ExperienceItemDataLoader>& t) {
  t.base<AddressableLoaderBase>()
      .field("experienceItemDataList", &ExperienceItemDataLoader::experienceItemDataList)
      .field("autoResetListOnLoad", &ExperienceItemDataLoader::autoResetListOnLoad)
      .field("autoResetListOnDestroy", &ExperienceItemDataLoader::autoResetListOnDestroy);
}

}  // namespace lumora

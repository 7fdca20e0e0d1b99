#include "src/data/experience_item_data_loader.h"

#include "engine/content/type_builder.h"
#include "src/data/experience_item_data.h"
#include "src/data/user_data.h"

namespace lumora {

void ExperienceItemDataLoader::LoadExperienceItemData(const ExperienceData& record,
                                                      UserData* userData, Callback onCompleted) {
  if (record.address.empty()) return;
  StartRoutine(RoutineExperienceItemData(record.address, std::move(onCompleted), userData));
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
  if (onCompleted) onCompleted(*operation);
  if (userData && operation->succeeded()) {
    engine::Ref<ExperienceItemData> item(
        dynamic_cast<ExperienceItemData*>(operation->result.Get()));
    userData->SetDataForAddress(item, address);
  }
}

void ExperienceItemDataLoader::Describe(engine::TypeBuilder<ExperienceItemDataLoader>& t) {
  t.base<AddressableLoaderBase>();
}

}  // namespace lumora

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/catalog/catalog.h"
#include "engine/core/routine.h"
#include "src/data/experience_data.h"
#include "src/loading/addressable_loader_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class UserData;

// Loads experience descriptions from the catalog by address and files each in the user's
// progress slot of that address.
class ExperienceItemDataLoader : public AddressableLoaderBase {
 public:
  using Callback = std::function<void(engine::CatalogOperation&)>;

  // Every description loaded is added here too, when set.
  engine::Ref<ExperienceItemDataList> experienceItemDataList;
  bool autoResetListOnLoad = true;
  bool autoResetListOnDestroy = true;

  void Awake() override;
  void OnDestroy() override;

  // A record without an address loads nothing, and `onCompleted` is never called.
  void LoadExperienceItemData(const ExperienceData& record, UserData* userData,
                              Callback onCompleted = {});
  // Each record in order, without callbacks.
  void LoadExperienceItemData(const std::vector<ExperienceData>& records, UserData* userData);
  void LoadExperienceItemData(const std::string& address) {
    LoadExperienceItemDataWithOnCompleted(address, {});
  }
  void LoadExperienceItemDataWithOnCompleted(const std::string& address, Callback onCompleted);

  virtual engine::Routine RoutineExperienceItemData(std::string address, Callback onCompleted,
                                                    UserData* userData);

  static void Describe(engine::TypeBuilder<ExperienceItemDataLoader>& t);
};

}  // namespace lumora

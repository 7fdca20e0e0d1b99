#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "src/data/experience_item_data.h"
#include "src/loading/addressable_scene_loader.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Downloads experience scenes ahead of use and loads one at a time additively under the
// transition screen, unloading the one before.
class ExperienceLoader : public AddressableSceneLoader {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLoader>& t);

  engine::Ref<engine::Scene> loadedScene;
  bool canLoad = true;
  // The AR scene on devices that run AR (as the selection record knows), else the other.
  std::string SceneAddressOf(const ExperienceItemData& item) const;

  void PreloadExperience(engine::Ref<ExperienceItemData> item);
  void PreloadExperienceWithOnCompleted(engine::Ref<ExperienceItemData> item,
                                        CatalogCallback onCompleted);
  void LoadExperience(engine::Ref<ExperienceItemData> item) {
    LoadExperienceWithTransition(std::move(item), {});
  }
  void LoadExperienceWithTransition(engine::Ref<ExperienceItemData> item,
                                    CatalogCallback onCompleted);
  void LoadExperience(engine::Ref<ExperienceItemData> item, CatalogCallback onCompleted);
  void UnloadLastExperience();

  engine::Routine RoutineSwapExperience(std::string address,
                                        engine::Ref<LoaderProgress> loaderProgress,
                                        CatalogCallback onCompleted);
  engine::Routine RoutineLoadScene(std::string address, engine::LoadSceneMode mode,
                                   engine::Ref<LoaderProgress> loaderProgress,
                                   CatalogCallback onCompleted) override;
  void OnSceneLoaded(engine::CatalogOperation& handle) override;
  void OnSceneUnloaded(engine::CatalogOperation& handle) override;

 private:
  void HideTransition();
};

}  // namespace lumora

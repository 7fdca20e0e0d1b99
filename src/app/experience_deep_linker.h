#pragma once

#include <string>

#include "engine/catalog/catalog_operation.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/data/experience_selected_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Opens the carousel on an experience named by its address (the host's content id, a web
// gallery item), loading its description first when it is not loaded yet. An address that
// matches no experience, or whose description cannot be loaded, opens the landing page, so
// the user always sees a screen.
class ExperienceDeepLinker : public engine::Component {
 public:
  engine::Ref<ExperienceSelectedData> experienceSelectedData;

  void InitDeepLinkWithAddress(const std::string& address);
  // The same from the web gallery: when the experience cannot be opened, the gallery stays.
  void InitDeepLinkFromGallery(const std::string& address);
  void OnExperienceItemLoaded(engine::CatalogOperation& handle);
  void DeepLinkToExperience();
  engine::Routine RoutineDeepLinkToExperience();

  static void Describe(engine::TypeBuilder<ExperienceDeepLinker>& t);

 private:
  void Select(const engine::Ref<ExperienceItemData>& item);
  void ShowLandingInstead(const std::string& why);
  bool fromGallery_ = false;
};

}  // namespace lumora

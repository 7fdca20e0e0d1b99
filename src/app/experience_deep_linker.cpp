/*
 * Turns an address into a selected experience and then moves the app to the carousel. An item
 * already loaded is selected at once; otherwise its record is looked up and loaded, and the flow
 * resumes in OnExperienceItemLoaded. Both paths select first and change state at the end of the
 * frame. Failures meet in ShowLandingInstead, where fromGallery_ decides which screen the user
 * gets.
 */
#include "src/app/experience_deep_linker.h"

#include "engine/catalog/catalog.h"
#include "engine/content/type_builder.h"
#include "src/app/state_manager.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void ExperienceDeepLinker::InitDeepLinkWithAddress(const std::string& address) {
  // Until the managers are initialised the request is dropped, with no fallback screen.
  if (!Managers::HasInitialised(world())) return;
  auto* data = Managers::Get<DataManager>(world());
  if (!data || !data->userData) {
    ShowLandingInstead("no user data");
    return;
  }
  if (auto item = data->userData->GetDataForAddress(address); item && item->isLoaded()) {
    Select(item);
    StartRoutine(RoutineDeepLinkToExperience());
    return;
  }
  // A record with an empty address means nothing matched. A missing loader ends the same way,
  // since the description could not be fetched.
  const ExperienceData record = data->userData->GetExperienceDataForAddress(address);
  if (record.address.empty() || !data->experienceItemDataLoader) {
    ShowLandingInstead("no experience at '" + address + "'");
    return;
  }
  // The load can outlast this component, so the callback holds a Ref and tests it. The flag is
  // captured by value because InitDeepLinkFromGallery resets the member as soon as the call
  // returns.
  const engine::Ref<ExperienceDeepLinker> self(this);
  data->LoadExperienceItem(
      record, [self, fromGallery = fromGallery_](engine::CatalogOperation& handle) {
        if (!self) return;
        self->fromGallery_ = fromGallery;  // a late failure still knows where the link came from
        self->OnExperienceItemLoaded(handle);
        self->fromGallery_ = false;
      });
}

void ExperienceDeepLinker::OnExperienceItemLoaded(engine::CatalogOperation& handle) {
  if (!handle.succeeded()) {
    ShowLandingInstead("its description did not load: " + handle.error());
    return;
  }
  // Relies on this load handing over an AssetOperation: the static_cast does not check it.
  auto& loaded = static_cast<engine::AssetOperation&>(handle);
  engine::Ref<ExperienceItemData> item(dynamic_cast<ExperienceItemData*>(loaded.result.Get()));
  Select(item);
  StartRoutine(RoutineDeepLinkToExperience());
}

void ExperienceDeepLinker::DeepLinkToExperience() { StartRoutine(RoutineDeepLinkToExperience()); }

// Callers select the item before starting this, so the selection is in place when the carousel
// state is entered.
engine::Routine ExperienceDeepLinker::RoutineDeepLinkToExperience() {
  co_await engine::EndOfFrame();
  if (auto* appState = Managers::Get<StateManager>(world())) appState->EnterCarousel();
}

void ExperienceDeepLinker::Select(const engine::Ref<ExperienceItemData>& item) {
  // The selection lives in the single loaded instance, whichever reference reaches it.
  engine::Ref<ExperienceSelectedData> selection =
      experienceSelectedData ? experienceSelectedData : ExperienceSelectedData::Instance(world());
  if (selection) selection->SetSelected(item);
}

// The flag is true just for the length of the call, which covers failures found at once; later
// ones use the copy captured by the load callback.
void ExperienceDeepLinker::InitDeepLinkFromGallery(const std::string& address) {
  fromGallery_ = true;
  InitDeepLinkWithAddress(address);
  fromGallery_ = false;
}

// Without a state manager the reason is still logged, but no screen changes.
void ExperienceDeepLinker::ShowLandingInstead(const std::string& why) {
  auto* appState = Managers::Get<StateManager>(world());
  if (fromGallery_) {
    log().Warning("Deep link from the gallery stays in the gallery: " + why);
    if (appState) appState->EnterGallery();
    return;
  }
  log().Warning("Deep link shows the landing page: " + why);
  if (appState) appState->EnterLandingPage();
}

void ExperienceDeepLinker::Describe(engine::TypeBuilder<ExperienceDeepLinker>& t) {
  t.field("experienceSelectedData", &ExperienceDeepLinker::experienceSelectedData)
      .method("InitDeepLinkWithAddress", &ExperienceDeepLinker::InitDeepLinkWithAddress)
      .method("DeepLinkToExperience", &ExperienceDeepLinker::DeepLinkToExperience);
}

}  // namespace lumora

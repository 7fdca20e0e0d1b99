/*
 * Picks the scene address for an experience and runs the routines that preload, load, swap or
 * unload it. A load with transition first shows the screen, whose callback then calls
 * LoadExperience; that either loads at once or swaps out the scene already held. The routines
 * share two members: a successful load fills loadedScene and clears canLoad, and the unload
 * handler reverses both. The screen comes down again when a load finishes or is refused.
 */
#include "src/loading/experience_loader.h"

#include "engine/content/type_builder.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/transition_screen.h"

namespace lumora {

namespace {

// Gives null until the managers are initialised, and also when there is no view manager or no
// screen. Callers take null to mean that they carry on without a transition.
TransitionScreen* TransitionOf(engine::World& world) {
  if (!Managers::HasInitialised(world)) return nullptr;
  ViewManager* view = Managers::View(world);
  return view && view->transitionScreen ? view->transitionScreen.Get() : nullptr;
}

}  // namespace

std::string ExperienceLoader::SceneAddressOf(const ExperienceItemData& item) const {
  DataManager* data = Managers::Data(world());
  // Each link is tested before the call, deviceSupportsAR included, since it may be unset. Any gap
  // counts as no AR: with a null esData the result is sceneNoARAddress.
  const bool ar =
      data && data->esData && data->esData->deviceSupportsAR && data->esData->deviceSupportsAR();
  return ar ? item.sceneAddress : item.sceneNoARAddress;
}

void ExperienceLoader::PreloadExperience(engine::Ref<ExperienceItemData> item) {
  PreloadExperienceWithOnCompleted(std::move(item), {});
}

void ExperienceLoader::PreloadExperienceWithOnCompleted(engine::Ref<ExperienceItemData> item,
                                                        CatalogCallback onCompleted) {
  if (!item) return;
  StartRoutine(
      RoutinePreloadScene(SceneAddressOf(*item), item->loaderProgress, std::move(onCompleted)));
}

void ExperienceLoader::LoadExperienceWithTransition(engine::Ref<ExperienceItemData> item,
                                                    CatalogCallback onCompleted) {
  TransitionScreen* screen = TransitionOf(world());
  // Without a screen there is nobody to call back, so the load starts directly.
  if (!screen) {
    LoadExperience(std::move(item), std::move(onCompleted));
    return;
  }
  // The load starts later, from the screen's callback, so the closure holds a Ref and tests it
  // before use. If it is empty by then, no load starts.
  engine::Ref<ExperienceLoader> self(this);
  screen->Show(TransitionType::FadeWithLogo,
               [self, item, onCompleted = std::move(onCompleted)]() mutable {
                 // onCompleted is moved out of the closure, which is why the lambda is mutable and
                 // can hand the callback on just once.
                 if (self) self->LoadExperience(item, std::move(onCompleted));
               });
}

void ExperienceLoader::LoadExperience(engine::Ref<ExperienceItemData> item,
                                      CatalogCallback onCompleted) {
  if (!item) return;
  const std::string address = SceneAddressOf(*item);
  // Both branches load additively; the difference is whether an experience must be unloaded first.
  if (!loadedScene) {
    StartRoutine(RoutineLoadScene(address, engine::LoadSceneMode::Additive, item->loaderProgress,
                                  std::move(onCompleted)));
  } else {
    StartRoutine(RoutineSwapExperience(address, item->loaderProgress, std::move(onCompleted)));
  }
}

engine::Routine ExperienceLoader::RoutineSwapExperience(std::string address,
                                                        engine::Ref<LoaderProgress> loaderProgress,
                                                        CatalogCallback onCompleted) {
  // The order matters. A successful load leaves loadedScene set and canLoad false, and
  // RoutineLoadScene refuses in exactly that state, so the unload has to be awaited before the
  // next load begins.
  co_await RoutineUnloadScene(loadedScene);
  co_await RoutineLoadScene(std::move(address), engine::LoadSceneMode::Additive, loaderProgress,
                            std::move(onCompleted));
}

engine::Routine ExperienceLoader::RoutineLoadScene(std::string address, engine::LoadSceneMode mode,
                                                   engine::Ref<LoaderProgress> loaderProgress,
                                                   CatalogCallback onCompleted) {
  // An experience scene that is gone, however it went, no longer stands in the way.
  if (!canLoad && !loadedScene) canLoad = true;
  // Still false here means that an experience scene is in place, for example after an unload that
  // failed. The request ends without calling onCompleted, and loadedScene stays as it was.
  if (!canLoad) {
    log().Error("Failed to load scene canLoad is false");
    // Nothing will load: the screen that covered the start must not stay up for good.
    HideTransition();
    co_return;
  }
  co_await AddressableSceneLoader::RoutineLoadScene(std::move(address), mode, loaderProgress,
                                                    std::move(onCompleted));
}

void ExperienceLoader::OnSceneLoaded(engine::CatalogOperation& handle) {
  AddressableSceneLoader::OnSceneLoaded(handle);
  if (handle.succeeded()) {
    // The handler receives the general operation type, so the cast is needed to reach the scene in
    // its result.
    if (auto* op = dynamic_cast<engine::SceneOperation*>(&handle)) loadedScene = op->result;
    canLoad = false;
    // An experience that opens straight into its unlocked lens keeps the screen up until
    // its tracker scene is in; experience controllers report that through the scenes
    // manager once they exist, so every load here hides it.
  }
  // Placed outside the success branch so that a failed load also uncovers the app.
  HideTransition();
}

void ExperienceLoader::OnSceneUnloaded(engine::CatalogOperation& handle) {
  AddressableSceneLoader::OnSceneUnloaded(handle);
  // A scene that is gone, whatever the unload reported, no longer blocks the next load.
  if (handle.succeeded() || !loadedScene) {
    // The two members change together. If the unload failed and the scene is still there, neither
    // changes, and the next load is refused.
    canLoad = true;
    loadedScene = nullptr;
  }
}

void ExperienceLoader::UnloadLastExperience() {
  // Does nothing when no experience is held, so it can be called at any time.
  if (loadedScene) StartRoutine(RoutineUnloadScene(loadedScene));
}

void ExperienceLoader::HideTransition() {
  // Names the same transition type that LoadExperienceWithTransition shows.
  if (TransitionScreen* screen = TransitionOf(world())) screen->Hide(TransitionType::FadeWithLogo);
}

void ExperienceLoader::Describe(engine::TypeBuilder<ExperienceLoader>& t) {
  t.base<AddressableSceneLoader>()
      .field("canLoad", &ExperienceLoader::canLoad)
      .method("UnloadLastExperience", &ExperienceLoader::UnloadLastExperience);
}

}  // namespace lumora

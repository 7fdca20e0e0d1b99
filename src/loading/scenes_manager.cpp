#include "src/loading/scenes_manager.h"

#include "engine/content/type_builder.h"

#include <algorithm>

#include "engine/core/world.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"

namespace lumora {

TransitionScreen* ScenesManager::transitionScreen() const {
  auto* view = Managers::Get<ViewManager>(world());
  return view ? view->transitionScreen.Get() : nullptr;
}

void ScenesManager::LoadMainScene() { LoadScene(mainSceneData, true, {}, TransitionType::Fade); }
void ScenesManager::LoadOnBoardingScene() {
  LoadScene(onBoardingSceneData, true, {}, TransitionType::Fade);
}
void ScenesManager::LoadGlobeScene() { LoadScene(globeSceneData, true, {}, TransitionType::Fade); }
void ScenesManager::LoadGalleryScene() {
  LoadScene(gallerySceneData, true, {}, TransitionType::FadeWithLogo);
}
void ScenesManager::LoadFaceTrackerScene() {
  LoadScene(faceTrackerSceneData, true, {}, TransitionType::FadeWithLogo);
}
void ScenesManager::LoadPlaneTrackerScene() {
  LoadScene(planeTrackerSceneData, true, {}, TransitionType::FadeWithLogo);
}

void ScenesManager::LoadCarouselScene(bool useTransition) {
  engine::Ref<ScenesManager> self(this);
  LoadScene(
      carouselSceneData, useTransition,
      [self] {
        if (self) self->LoadGlobeScene();
      },
      TransitionType::Fade);
}

void ScenesManager::LoadLandingScene() {
  engine::Ref<ScenesManager> self(this);
  AddressableSizeLoader::GetDownloadSize(
      *this, landingSceneData ? landingSceneData->sceneAddress : std::string(),
      [self](AddressableSizeResult result) {
        if (self) self->OnLandingSceneSizeComplete(result);
      });
}

void ScenesManager::OnLandingSceneSizeComplete(AddressableSizeResult result) {
  engine::Ref<ScenesManager> self(this);
  // Only a real download is worth covering the screen for; a failed query loads without.
  LoadScene(
      landingSceneData, result.size > 0,
      [self] {
        if (self) self->LoadGlobeScene();
      },
      TransitionType::FadeWithLogo);
}

void ScenesManager::UnloadAdditiveScenes() { StartRoutine(RoutineUnloadAdditiveScenes(nullptr)); }

void ScenesManager::LoadTestARScene() {
  world().LoadSceneAsync("ARTestScene", engine::LoadSceneMode::Additive);
}

void ScenesManager::LoadScene(engine::Ref<SceneData> sceneData, bool useTransition,
                              std::function<void()> onComplete, TransitionType type) {
  if (!sceneData) return;
  if (world().IsSceneLoaded(sceneData->scenePath)) return;
  TransitionScreen* screen = Managers::HasInitialised(world()) ? transitionScreen() : nullptr;
  if (screen && useTransition) {
    engine::Ref<ScenesManager> self(this);
    screen->Show(type, [self, sceneData, onComplete = std::move(onComplete)] {
      if (self) self->StartRoutine(self->RoutineSwapScene(sceneData, onComplete));
    });
    return;
  }
  StartRoutine(RoutineSwapScene(std::move(sceneData), std::move(onComplete)));
}

engine::Routine ScenesManager::RoutineSwapScene(engine::Ref<SceneData> sceneData,
                                                std::function<void()> onComplete) {
  co_await RoutineUnloadAdditiveScenes(sceneData);
  if (!sceneData) co_return;
  engine::Ref<ScenesManager> self(this);
  if (sceneData->source == LoadSceneSource::Addressable) {
    if (addressableSceneLoader) {
      co_await addressableSceneLoader->RoutineLoadScene(sceneData,
                                                        [self](engine::CatalogOperation& handle) {
                                                          if (self)
                                                            self->OnAddressableSceneLoaded(handle);
                                                        });
    }
  } else {
    co_await RoutineLoadScene(sceneData, [self](engine::AsyncOperation& op, SceneData& data) {
      if (self) self->OnSceneLoaded(op, data);
    });
  }
  if (sceneData && sceneData->mode == engine::LoadSceneMode::Additive)
    loadedScenes.push_back(sceneData);
  if (onComplete) onComplete();
}

std::vector<engine::Ref<SceneData>> ScenesManager::SplitRetained(
    const SceneData* incoming, std::vector<engine::Ref<SceneData>>& keep) const {
  std::vector<engine::Ref<SceneData>> unload;
  for (const auto& loaded : loadedScenes) {
    if (!loaded) continue;
    const bool retained =
        incoming && (loaded->Retains(incoming) || incoming->Retains(loaded.Get()));
    auto& list = retained ? keep : unload;
    if (std::find(list.begin(), list.end(), loaded) == list.end()) list.push_back(loaded);
  }
  return unload;
}

engine::Routine ScenesManager::RoutineUnloadAdditiveScenes(engine::Ref<SceneData> sceneData) {
  std::vector<engine::Ref<SceneData>> keep;
  const std::vector<engine::Ref<SceneData>> unload = SplitRetained(sceneData.Get(), keep);
  // One after the other, each waiting for the previous to finish.
  for (std::size_t i = 0; i < unload.size(); ++i) {
    co_await RoutineUnloadScene(unload[i], {});
  }
  loadedScenes = std::move(keep);
}

void ScenesManager::OnSceneLoaded(engine::AsyncOperation&, SceneData& sceneData) {
  if (!Managers::HasInitialised(world())) return;
  TransitionScreen* screen = transitionScreen();
  if (!screen) return;
  if (&sceneData == faceTrackerSceneData.Get()) {
    screen->StartRoutine(screen->RoutineDelayHide(facetrackerInitDelay, TransitionType::Fade, {}));
  } else if (&sceneData == planeTrackerSceneData.Get()) {
    screen->StartRoutine(screen->RoutineDelayHide(planetrackerInitDelay, TransitionType::Fade, {}));
  } else {
    screen->FadeOut({});
  }
}

void ScenesManager::OnAddressableSceneLoaded(engine::CatalogOperation&) {
  if (!Managers::HasInitialised(world())) return;
  if (TransitionScreen* screen = transitionScreen()) screen->FadeOut({});
}

void ScenesManager::Describe(engine::TypeBuilder<ScenesManager>& t) {
  t.base<GenericSceneLoader>()
      .field("addressableSceneLoader", &ScenesManager::addressableSceneLoader)
      .field("mainSceneData", &ScenesManager::mainSceneData)
      .field("onBoardingSceneData", &ScenesManager::onBoardingSceneData)
      .field("globeSceneData", &ScenesManager::globeSceneData)
      .field("carouselSceneData", &ScenesManager::carouselSceneData)
      .field("gallerySceneData", &ScenesManager::gallerySceneData)
      .field("landingSceneData", &ScenesManager::landingSceneData)
      .field("faceTrackerSceneData", &ScenesManager::faceTrackerSceneData)
      .field("planeTrackerSceneData", &ScenesManager::planeTrackerSceneData)
      .field("facetrackerInitDelay", &ScenesManager::facetrackerInitDelay)
      .field("planetrackerInitDelay", &ScenesManager::planetrackerInitDelay)
      .method("LoadMainScene", &ScenesManager::LoadMainScene)
      .method("LoadOnBoardingScene", &ScenesManager::LoadOnBoardingScene)
      .method("LoadGlobeScene", &ScenesManager::LoadGlobeScene)
      .method("LoadCarouselScene", &ScenesManager::LoadCarouselScene)
      .method("LoadGalleryScene", &ScenesManager::LoadGalleryScene)
      .method("LoadLandingScene", &ScenesManager::LoadLandingScene)
      .method("LoadFaceTrackerScene", &ScenesManager::LoadFaceTrackerScene)
      .method("LoadPlaneTrackerScene", &ScenesManager::LoadPlaneTrackerScene)
      .method("UnloadAdditiveScenes", &ScenesManager::UnloadAdditiveScenes)
      .method("LoadTestARScene", &ScenesManager::LoadTestARScene)
      .method("LoadScene", &ScenesManager::LoadScene);
}

}  // namespace lumora

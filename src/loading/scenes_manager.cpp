/*
 * Turns calls to show a scene into queued swap requests and works through them in one routine. The
 * named load methods differ in the scene and transition they pass to LoadScene, while the landing
 * scene first asks for its download size to decide whether to cover. RoutineRunSwaps takes a
 * request off swaps_, raises the cover if wanted, then hands over to RoutineSwapScene, which
 * unloads, loads and reveals in that order. loadedScenes is the record that unloading works from,
 * so a scene missing from it is left alone by later swaps.
 */
#include "src/loading/scenes_manager.h"

#include "engine/content/type_builder.h"

#include <algorithm>

#include "engine/core/world.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"

namespace lumora {

// Looked up on each call instead of cached, so callers must expect null when there is no view
// manager or it has no screen set.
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
  LoadScene(carouselSceneData, useTransition, {}, TransitionType::Fade);
}

// The size query answers through a callback, so the swap is queued when the answer comes, behind
// requests made in the meantime. Without landing data the query gets an empty address, and
// LoadScene later drops the request for lack of a scene.
void ScenesManager::LoadLandingScene() {
  engine::Ref<ScenesManager> self(this);
  AddressableSizeLoader::GetDownloadSize(
      *this, landingSceneData ? landingSceneData->sceneAddress : std::string(),
      [self](AddressableSizeResult result) {
        // The manager may be gone by the time the size arrives; the Ref then tests false and the
        // answer is dropped.
        if (self) self->OnLandingSceneSizeComplete(result);
      });
}

// A result size of 0 passes false for useTransition, so RoutineCover is skipped and Reveal finds
// nothing to fade unless the screen is already up.
void ScenesManager::OnLandingSceneSizeComplete(AddressableSizeResult result) {
  // Only a real download is worth covering the screen for; a failed query loads without.
  LoadScene(landingSceneData, result.size > 0, {}, TransitionType::FadeWithLogo);
}

// The empty request has no scene, which the queue reads as "unload everything tracked". It waits
// its turn, so swaps asked for earlier finish first.
void ScenesManager::UnloadAdditiveScenes() { Enqueue({}); }

// Goes straight to the world, past the queue and loadedScenes, so swaps neither wait for this
// scene nor unload it.
void ScenesManager::LoadTestARScene() {
  world().LoadSceneAsync("ARTestScene", engine::LoadSceneMode::Additive);
}

void ScenesManager::LoadScene(engine::Ref<SceneData> sceneData, bool useTransition,
                              std::function<void()> onComplete, TransitionType type) {
  // An unset scene must stop here: once queued, it would mean a full unload.
  if (!sceneData) return;
  Enqueue({std::move(sceneData), useTransition, type, std::move(onComplete)});
}

void ScenesManager::Enqueue(SwapRequest request) {
  // Pushed before the routine is started, so the request is there to be found whenever the routine
  // first looks.
  swaps_.push_back(std::move(request));
  if (!swapping_) StartRoutine(RoutineRunSwaps());
}

// swaps_ is not cleared: requests still waiting run ahead of the next one asked for. The swap that
// was under way has already left the queue and is not resumed.
void ScenesManager::OnDisable() {
  // Its routines stop with it: the next request starts the queue again.
  swapping_ = false;
}

engine::Routine ScenesManager::RoutineRunSwaps() {
  swapping_ = true;
  // The queue is tested again after each swap, so requests pushed while one was loading are served
  // by this same loop.
  while (!swaps_.empty()) {
    SwapRequest request = std::move(swaps_.front());
    swaps_.pop_front();
    if (!request.sceneData) {
      co_await RoutineUnloadAdditiveScenes(nullptr);
      continue;
    }
    // Tested at the request's turn, not when it was queued, because earlier swaps change the
    // answer. With the globe scene asked for twice in a row, the second request finds it loaded
    // and ends without cover, unload or callback.
    if (world().IsSceneLoaded(request.sceneData->scenePath)) continue;
    if (request.useTransition) co_await RoutineCover(request.type);
    co_await RoutineSwapScene(request.sceneData, std::move(request.onComplete));
  }
  swapping_ = false;
}

// Returns at once when the managers are not initialised or there is no screen; the swap then goes
// ahead uncovered.
engine::Routine ScenesManager::RoutineCover(TransitionType type) {
  TransitionScreen* screen = Managers::HasInitialised(world()) ? transitionScreen() : nullptr;
  if (!screen) co_return;
  // Shared between the callback and the wait, since the screen may still hold the callback after
  // this routine has been stopped.
  auto shown = std::make_shared<bool>(false);
  engine::Ref<TransitionScreen> cover(screen);
  screen->Show(type, [shown] { *shown = true; });
  // A fade started over this one (an experience loader's) drops its completion; a screen that
  // is all the way up covers the swap just the same.
  co_await engine::WaitUntil([shown, cover] { return *shown || !cover || cover->IsCovering(); });
}

engine::Routine ScenesManager::RoutineSwapScene(engine::Ref<SceneData> sceneData,
                                                std::function<void()> onComplete) {
  co_await RoutineUnloadAdditiveScenes(sceneData);
  // Reached with no scene either because none was passed or because it went away during the
  // unload. Neither reveals nor calls back.
  if (!sceneData) co_return;
  co_await RoutineLoadOne(sceneData);
  // The retained scenes it shows with (the globe behind the landing page) come in under the
  // same cover: the page is revealed once, whole, and never covered again right after.
  const std::vector<engine::Ref<SceneData>> retained =
      sceneData ? sceneData->retainGroup : std::vector<engine::Ref<SceneData>>{};
  // Works on a copy of the retain group, because each load suspends and the scene data could go
  // away meanwhile. Companions that are already loaded, such as ones the unload step kept, are
  // skipped.
  for (const auto& companion : retained) {
    if (companion && !world().IsSceneLoaded(companion->scenePath))
      co_await RoutineLoadOne(companion);
  }
  if (sceneData) Reveal(*sceneData);
  // Runs when the reveal has been started, not when the fade has ended.
  if (onComplete) onComplete();
}

engine::Routine ScenesManager::RoutineLoadOne(engine::Ref<SceneData> sceneData) {
  if (sceneData->source == LoadSceneSource::Addressable) {
    if (addressableSceneLoader) co_await addressableSceneLoader->RoutineLoadScene(sceneData, {});
  } else {
    co_await RoutineLoadScene(sceneData, {});
  }
  // Only additive scenes are recorded, so a scene with another mode does not turn up in a later
  // unload list. The Ref is tested again because the load suspended.
  if (sceneData && sceneData->mode == engine::LoadSceneMode::Additive)
    loadedScenes.push_back(sceneData);
}

// Retaining works both ways. If the landing scene lists the globe, the globe stays when the
// landing scene comes in, and the landing scene stays when the globe comes in. With no incoming
// scene everything goes to the unload list.
std::vector<engine::Ref<SceneData>> ScenesManager::SplitRetained(
    const SceneData* incoming, std::vector<engine::Ref<SceneData>>& keep) const {
  std::vector<engine::Ref<SceneData>> unload;
  for (const auto& loaded : loadedScenes) {
    // Dead references go to neither list, so they drop out of loadedScenes when it is replaced by
    // keep.
    if (!loaded) continue;
    const bool retained =
        incoming && (loaded->Retains(incoming) || incoming->Retains(loaded.Get()));
    auto& list = retained ? keep : unload;
    // A scene recorded twice is listed once: A, A, B gives A, B, so A is not unloaded a second
    // time.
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
  // Replaces the whole list, so an entry added while the unloads were awaited would be lost.
  // Running swaps one at a time through the queue keeps that from happening.
  loadedScenes = std::move(keep);
}

void ScenesManager::Reveal(const SceneData& sceneData) {
  if (!Managers::HasInitialised(world())) return;
  TransitionScreen* screen = transitionScreen();
  // A swap that was not covered has nothing to fade: a fade would only put the screen's
  // canvas up, see-through, over the page for its length.
  if (!screen || !screen->IsShowing()) return;
  // Compared by address: the delays apply to these exact data objects, not to another SceneData
  // with the same path.
  if (&sceneData == faceTrackerSceneData.Get()) {
    // Started on the screen, so the delay runs under the screen and not under this manager, and
    // the swap does not wait for it.
    screen->StartRoutine(screen->RoutineDelayHide(facetrackerInitDelay, TransitionType::Fade, {}));
  } else if (&sceneData == planeTrackerSceneData.Get()) {
    screen->StartRoutine(screen->RoutineDelayHide(planetrackerInitDelay, TransitionType::Fade, {}));
  } else {
    screen->FadeOut({});
  }
}

// loadedScenes is not registered: it is filled as scenes load.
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

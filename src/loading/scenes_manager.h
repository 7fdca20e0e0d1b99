#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "src/loading/addressable_size_loader.h"
#include "src/loading/generic_addressable_scene_loader.h"
#include "src/loading/generic_scene_loader.h"
#include "src/loading/scene_data.h"
#include "src/loading/transition_screen.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Swaps the app's additive scenes under the transition screen: unloads every loaded scene
// outside the incoming scene's retain group, loads the incoming one (packaged or from the
// catalog) with the retained scenes it needs that are not loaded yet, and fades the screen out
// again once all of them are in. Swaps run one at a time in the order asked for, so a swap
// asked for while another is loading also unloads what that one brings in.
class ScenesManager : public GenericSceneLoader {
 public:
  static void Describe(engine::TypeBuilder<ScenesManager>& t);

  engine::Ref<GenericAddressableSceneLoader> addressableSceneLoader;
  engine::Ref<SceneData> mainSceneData;
  engine::Ref<SceneData> onBoardingSceneData;
  engine::Ref<SceneData> globeSceneData;
  engine::Ref<SceneData> carouselSceneData;
  engine::Ref<SceneData> gallerySceneData;
  engine::Ref<SceneData> landingSceneData;
  engine::Ref<SceneData> faceTrackerSceneData;
  engine::Ref<SceneData> planeTrackerSceneData;
  std::vector<engine::Ref<SceneData>> loadedScenes;
  float facetrackerInitDelay = 1.75f;
  float planetrackerInitDelay = 1.0f;

  void LoadMainScene();
  void LoadOnBoardingScene();
  void LoadGlobeScene();
  void LoadCarouselScene(bool useTransition);
  void LoadGalleryScene();
  void LoadLandingScene();
  void LoadFaceTrackerScene();
  void LoadPlaneTrackerScene();
  void UnloadAdditiveScenes();
  void LoadTestARScene();

  // Does nothing (and never calls back) when the scene is already loaded when its turn comes.
  void LoadScene(engine::Ref<SceneData> sceneData, bool useTransition,
                 std::function<void()> onComplete, TransitionType type);
  void OnLandingSceneSizeComplete(AddressableSizeResult result);

  engine::Routine RoutineSwapScene(engine::Ref<SceneData> sceneData,
                                   std::function<void()> onComplete);
  // With no scene: unloads every tracked scene, in load order. With one: unloads those that
  // neither retain it nor are retained by it.
  engine::Routine RoutineUnloadAdditiveScenes(engine::Ref<SceneData> sceneData);

 private:
  struct SwapRequest {
    engine::Ref<SceneData> sceneData;  // none: unload every tracked scene
    bool useTransition = false;
    TransitionType type = TransitionType::Fade;
    std::function<void()> onComplete;
  };
  void Enqueue(SwapRequest request);
  engine::Routine RoutineRunSwaps();
  engine::Routine RoutineCover(TransitionType type);
  engine::Routine RoutineLoadOne(engine::Ref<SceneData> sceneData);
  void Reveal(const SceneData& sceneData);
  void OnDisable() override;

  // The tracked scenes to unload for `incoming`; those it keeps go to `keep`, in order.
  std::vector<engine::Ref<SceneData>> SplitRetained(
      const SceneData* incoming, std::vector<engine::Ref<SceneData>>& keep) const;
  TransitionScreen* transitionScreen() const;

  std::deque<SwapRequest> swaps_;
  bool swapping_ = false;
};

}  // namespace lumora

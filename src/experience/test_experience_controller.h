#pragma once

#include "engine/core/ref.h"
#include "src/experience/experience_controller_base.h"

namespace lumora::engine {
class Button;
class SceneObject;
}  // namespace lumora::engine

namespace lumora {

class ExperienceUnlockRewardButton;
class PlacementHelper;

// The runtime's own experience, runnable before any country exists: the lesson slides, then a
// challenge on the detected floor (aim the placement marker, place the object), the reward's
// unlock button, and the lens.
class TestExperienceController : public ExperienceControllerBase {
 public:
  engine::Ref<engine::SceneTemplate> lessonTemplate;   // the lesson canvas
  engine::Ref<engine::SceneTemplate> previewTemplate;  // the placement marker
  engine::Ref<engine::SceneTemplate> templateToPlace;  // the challenge's object
  engine::Ref<PlacementHelper> placement;
  engine::Ref<engine::Button> placeButton;  // shown while the marker is on a safe spot
  engine::Ref<ExperienceUnlockRewardButton> rewardButton;
  engine::Ref<engine::SceneObject> lensContent;

  engine::Ref<engine::SceneObject> activeLesson;
  engine::Ref<engine::SceneObject> activePlacement;

  // Puts the challenge's object where the marker is, when that spot is safe.
  void Place();

  void StartIntro() override;
  void StartLesson() override;
  void StartLens() override;
  void OnEffectBaseAvailable(ExperienceEffectBase* arrived) override;
  void OnEffectBaseDestroy() override;

  static void Describe(engine::TypeBuilder<TestExperienceController>& t);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ClearChallenge();
  void RemoveLesson();
};

}  // namespace lumora

#pragma once

#include <string>

#include "engine/core/ref.h"
#include "src/experience/generic_experience_controller.h"

namespace lumora::engine {
class Button;
class SceneObject;
}  // namespace lumora::engine

namespace lumora {

class ExperienceUnlockRewardButton;
class PlacementHelper;

// An experience whose challenge is placing one object on the detected floor: the lesson
// slides (this experience's captions and intro video in the shared lesson canvas), then the
// placement marker follows the floor and the place button shows while the spot is safe;
// placing puts the object there, stops plane detection and shows the reward's unlock button,
// which leads to the lens.
class PlacementExperienceController : public GenericExperienceController {
 public:
  engine::Ref<engine::SceneTemplate> lessonTemplate;   // the lesson canvas
  engine::Ref<engine::SceneTemplate> previewTemplate;  // the placement marker
  engine::Ref<engine::SceneTemplate> templateToPlace;  // the challenge's object
  engine::Ref<PlacementHelper> placement;
  engine::Ref<engine::Button> placeButton;  // shown while the marker is on a safe spot
  engine::Ref<ExperienceUnlockRewardButton> rewardButton;
  engine::Ref<engine::SceneObject> lensContent;  // optional: shown in the lens only
  // The lesson's captions (copy keys) and intro video; empty keeps the lesson canvas's own.
  std::string slide1Tag;
  std::string slide2Tag;
  std::string slide3Tag;
  std::string videoClipName;

  engine::Ref<engine::SceneObject> activeLesson;
  engine::Ref<engine::SceneObject> activePlacement;

  // Puts the challenge's object where the marker is, when that spot is safe.
  void Place();

  void StartIntro() override;
  void StartLesson() override;
  void StartLens() override;
  void OnEffectBaseAvailable(ExperienceEffectBase* arrived) override;
  void OnEffectBaseDestroy() override;

  static void Describe(engine::TypeBuilder<PlacementExperienceController>& t);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowLesson();
  void AimMarker();
  void ClearChallenge();
  void HideRewardButton();
  void RemoveLesson();
};

}  // namespace lumora

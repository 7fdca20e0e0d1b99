#pragma once

#include "engine/core/ref.h"
#include "src/experience/generic_experience_controller.h"

namespace lumora::engine {
class SceneObject;
class SceneTemplate;
}  // namespace lumora::engine

namespace lumora {

class RibbonsController;

// Tap-to-place with ribbons: dragging a finger over a detected surface puts `templateToPlace`
// there (and moves it on later drags); dragging off every surface, once something is placed,
// draws a ribbon with the placed object's `RibbonsController` until the last finger lifts.
class ExperienceController2 : public GenericExperienceController {
 public:
  engine::Ref<engine::SceneTemplate> templateToPlace;
  engine::Ref<engine::SceneObject> activePlacement;
  engine::Ref<RibbonsController> ribbonsController;

  static void Describe(engine::TypeBuilder<ExperienceController2>& t);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsDrawing() const;
  void HandleTouch();
  void AimRibbons();
};

}  // namespace lumora

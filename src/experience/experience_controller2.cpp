/*
 * Places one object on a detected surface by dragging and draws ribbons when the drag leaves all
 * surfaces. Each Update either handles the touch or, while a stroke runs, only waits for the
 * fingers to lift. HandleTouch ray casts from the first touch: a hit places or moves the object, a
 * miss starts a stroke on the ribbons controller found in that object.
 */
#include "src/experience/experience_controller2.h"

#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "src/carousel/screen_utils.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/ribbons_controller.h"

namespace lumora {

bool ExperienceController2::IsDrawing() const {
  return ribbonsController && ribbonsController->isDrawing();
}

void ExperienceController2::Update() {
  GenericExperienceController::Update();
  // During a stroke HandleTouch is skipped, so a finger that crosses a surface again does not move
  // the placed object.
  if (!activePlacement || !IsDrawing()) {
    HandleTouch();
  } else if (world().Global<engine::Input>().touchCount() == 0) {
    ribbonsController->EndStroke();
  }
}

void ExperienceController2::HandleTouch() {
  const engine::Input& input = world().Global<engine::Input>();
  if (!effectBase || input.touchCount() == 0 || ScreenUtils::IsPointerOverUIObject(world())) {
    return;
  }
  // A touch that has only just come down may still turn into a tap on something else, and
  // one that has lifted is no longer aiming anywhere.
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Ended ||
      touch.phase == engine::TouchPhase::Canceled) {
    return;
  }
  const std::vector<engine::ARRaycastHit> hits = effectBase->RaycastARPlanes(touch.position);
  if (hits.empty()) {
    // A miss before anything is placed does nothing, since the ribbons controller comes with the
    // placed object.
    if (activePlacement && ribbonsController) {
      AimRibbons();
      ribbonsController->StartStroke();
    }
    return;
  }
  const engine::Pose& spot = hits.front().pose;
  if (!activePlacement) {
    if (!templateToPlace) return;
    engine::SceneObject& placed = engine::Instantiate(*templateToPlace, &effectBase->sceneObject());
    activePlacement = &placed;
    // May be null when the template holds no RibbonsController; the object can then still be
    // moved, but drags off the surfaces draw nothing.
    ribbonsController = placed.GetComponentInChildren<RibbonsController>(true);
    AimRibbons();
  }
  // Runs for a new object as well, so it takes the hit's pose in the same call that creates it.
  activePlacement->transform().SetPosition(spot.position);
  activePlacement->transform().SetRotation(spot.rotation);
}

void ExperienceController2::AimRibbons() {
  // Strokes are drawn before the AR camera unless the ribbons were given a camera of their own.
  if (ribbonsController && arCamera && !ribbonsController->camera) {
    ribbonsController->camera = arCamera;
  }
}

void ExperienceController2::OnDestroy() {
  if (activePlacement) world().Destroy(*activePlacement);
  activePlacement = nullptr;
  GenericExperienceController::OnDestroy();
}

void ExperienceController2::Describe(engine::TypeBuilder<ExperienceController2>& t) {
  t.base<GenericExperienceController>().field("templateToPlace",
                                              &ExperienceController2::templateToPlace);
}

}  // namespace lumora

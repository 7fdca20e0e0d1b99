/*
 * Puts the experience components into the type registry, each under a string equal to its class
 * name, in one function that takes the registry to fill.
 */
#include "src/experience/experience_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "src/experience/ar_detection_helper.h"
#include "src/experience/auto_hide_if_no_ar.h"
#include "src/experience/door_placement_preview.h"
#include "src/experience/experience_content.h"
#include "src/experience/experience_controller.h"
#include "src/experience/experience_controller2.h"
#include "src/experience/experience_controller_no_ar.h"
#include "src/experience/experience_effect_base.h"
#include "src/experience/experience_unlock_reward_button.h"
#include "src/experience/generic_experience_controller.h"
#include "src/experience/placement_experience_controller.h"
#include "src/experience/placement_helper.h"
#include "src/experience/placement_ring_mesh.h"
#include "src/experience/ribbons_controller.h"

namespace lumora {

// Content names components by these strings, not by the C++ types. A class can be renamed in code
// as long as its string stays; changing a string breaks the content that uses it.
void RegisterExperienceTypes(engine::TypeRegistry& registry) {
  registry.Register<ARDetectionHelper>("ARDetectionHelper");
  registry.Register<AutoHideIfNoAR>("AutoHideIfNoAR");
  registry.Register<DoorPlacementPreview>("DoorPlacementPreview");
  registry.Register<ExperienceControllerBase>("ExperienceControllerBase");
  registry.Register<ExperienceController>("ExperienceController");
  // Registered beside the class derived from it, whose Describe names it as base.
  registry.Register<ExperienceControllerNoARBase>("ExperienceControllerNoARBase");
  registry.Register<ExperienceControllerNoAR>("ExperienceControllerNoAR");
  registry.Register<ExperienceContentBase>("ExperienceContentBase");
  registry.Register<ExperienceContent>("ExperienceContent");
  registry.Register<ExperienceIntro>("ExperienceIntro");
  registry.Register<ExperienceLesson>("ExperienceLesson");
  registry.Register<ExperienceLens>("ExperienceLens");
  // One entry serves both plane and face scenes, since the component picks its type in Awake from
  // what sits beside it.
  registry.Register<ExperienceEffectBase>("ExperienceEffectBase");
  // Its Describe also exposes Show, Hide and PlayUnlockAudio as methods, so an animation event can
  // name the sound call.
  registry.Register<ExperienceUnlockRewardButton>("ExperienceUnlockRewardButton");
  registry.Register<GenericExperienceController>("GenericExperienceController");
  registry.Register<ExperienceController2>("ExperienceController2");
  registry.Register<PlacementExperienceController>("PlacementExperienceController");
  registry.Register<PlacementHelper>("PlacementHelper");
  registry.Register<PlacementRingMesh>("PlacementRingMesh");
  registry.Register<RibbonsController>("RibbonsController");
}

}  // namespace lumora

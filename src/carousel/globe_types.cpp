/*
 * A single function enters the globe's component types, and the enum that one of them uses, into
 * the type registry under string names.
 */
#include "src/carousel/globe_types.h"

#include "engine/content/type_builder.h"
#include "src/carousel/auto_rotator.h"
#include "src/carousel/fluid_globe_controller.h"
#include "src/carousel/globe.h"
#include "src/carousel/globe_audio.h"
#include "src/carousel/globe_land_mask.h"
#include "src/carousel/globe_scene_controller.h"
#include "src/carousel/globe_spinner.h"
#include "src/carousel/globe_stand_alone.h"
#include "src/carousel/globe_web_rotate.h"
#include "src/carousel/landing_scene_controller.h"
#include "src/carousel/object_rotator.h"
#include "src/carousel/pin.h"

namespace lumora {

void RegisterGlobeTypes(engine::TypeRegistry& registry) {
  // GlobeStandAlone describes a field of this enum type, and the pairs here tie each name to its
  // value. A new enumerator needs its own pair to have a name.
  registry.Enum<StandAloneGlobeTrigger>(
      "StandAloneGlobeTrigger",
      {{"Carousel", StandAloneGlobeTrigger::Carousel}, {"Home", StandAloneGlobeTrigger::Home}});
  // The name is a string of its own, so renaming a class in C++ leaves its registered name as it
  // was until the string is changed too. A new component needs its header included above and a
  // line here.
  registry.Register<Pin>("Pin");
  registry.Register<Globe>("Globe");
  registry.Register<AutoRotator>("AutoRotator");
  registry.Register<ObjectRotator>("ObjectRotator");
  registry.Register<FluidGlobeController>("FluidGlobeController");
  registry.Register<GlobeAudio>("GlobeAudio");
  registry.Register<GlobeLandMask>("GlobeLandMask");
  registry.Register<GlobeSceneController>("GlobeSceneController");
  registry.Register<LandingSceneController>("LandingSceneController");
  registry.Register<GlobeStandAlone>("GlobeStandAlone");
  registry.Register<GlobeSpinner>("GlobeSpinner");
  registry.Register<GlobeWebRotate>("GlobeWebRotate");
}

}  // namespace lumora

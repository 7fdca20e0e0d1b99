/*
 * In a standalone scene Start fires one of two animator triggers; otherwise it leaves the animator
 * alone. PlayShowGlobeAudio is registered by name in Describe, so authored content can call it.
 */
#include "src/carousel/globe_stand_alone.h"

#include "engine/content/type_builder.h"
#include "src/app/standalone_helper.h"

namespace lumora {

void GlobeStandAlone::Start() {
  if (!globeAnimator || !StandaloneHelper::IsSceneStandalone(world())) return;
  // These are the same strings as GlobeSceneController's home and carousel triggers; an animator
  // that serves both needs them kept in step.
  globeAnimator->SetTrigger(trigger == StandAloneGlobeTrigger::Home ? "Home" : "Carousel");
}

void GlobeStandAlone::PlayShowGlobeAudio() {
  if (!audioManagerData) return;
  if (AudioManager* manager = audioManagerData->AudioManager()) {
    manager->PlaySFXAndRelease(globeShowAudio);
  }
}

void GlobeStandAlone::Describe(engine::TypeBuilder<GlobeStandAlone>& t) {
  t.field("globeAnimator", &GlobeStandAlone::globeAnimator)
      .field("trigger", &GlobeStandAlone::trigger)
      .field("audioManagerData", &GlobeStandAlone::audioManagerData)
      .field("globeShowAudio", &GlobeStandAlone::globeShowAudio)
      .method("PlayShowGlobeAudio", &GlobeStandAlone::PlayShowGlobeAudio);
}

}  // namespace lumora

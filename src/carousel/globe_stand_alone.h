#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

enum class StandAloneGlobeTrigger { Carousel = 0, Home = 1 };

// The globe's own entrance when its scene runs without the app around it.
class GlobeStandAlone : public engine::Component {
 public:
  engine::Ref<engine::Animator> globeAnimator;
  StandAloneGlobeTrigger trigger = StandAloneGlobeTrigger::Carousel;
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> globeShowAudio;

  void PlayShowGlobeAudio();

  void Start() override;

  static void Describe(engine::TypeBuilder<GlobeStandAlone>& t);
};

}  // namespace lumora

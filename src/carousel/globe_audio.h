#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The globe's looping sound, its pitch rising with how fast the globe turns.
class GlobeAudio : public engine::Component {
 public:
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> globeLoopAudio;
  engine::Quaternion rotationLast;
  engine::Vector3 rotationDelta;  // degrees turned in the last physics step, per Euler angle
  float baseVelocity = 0.2f;
  float veloctyRatio = 20.0f;
  float pitchMin = 1.0f;
  float pitchMax = 1.3f;
  float lerpSeed = 5.0f;
  engine::Ref<engine::AudioSource> audioSource;

  void SetAudioSource(engine::AudioSource& source) { audioSource = &source; }

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<GlobeAudio>& t);
};

}  // namespace lumora

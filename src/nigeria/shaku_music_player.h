#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_listener.h"

namespace lumora {

// The dance music, driven by a state machine: it plays from the start when the start state is
// entered and stops in the init and complete states. Its pitch follows the shared tempo
// factor, so the music keeps in step with the animators that use the same factor.
class ShakuMusicPlayer : public StateListener {
 public:
  engine::Ref<State> stateInit;
  engine::Ref<State> stateStart;
  engine::Ref<State> stateComplete;
  // The music; the beat clock follows its playback.
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<FloatData> animatorSpeed;

  void OnStateChange(State* currentState, State* previousState) override;
  void Awake() override;

  static void Describe(engine::TypeBuilder<ShakuMusicPlayer>& t);

 private:
  void ApplyPitch();
};

}  // namespace lumora

/*
 * Starts and stops the dance music as a state machine changes state, and copies the shared tempo
 * factor to the audio source's pitch whenever that factor changes.
 */
#include "src/nigeria/shaku_music_player.h"

#include "engine/content/type_builder.h"

namespace lumora {

void ShakuMusicPlayer::Awake() {
  StateListener::Awake();
  if (animatorSpeed) Listen(animatorSpeed->OnValueChanged, [this] { ApplyPitch(); });
}

void ShakuMusicPlayer::OnStateChange(State* currentState, State*) {
  if (!audioSource || !currentState) return;
  if (currentState == stateStart.Get()) {
    // The pitch is set before Play, so the music is at the current tempo from its first moment; a
    // factor of 1.2 gives pitch 1.2.
    ApplyPitch();
    audioSource->Play();
  } else if (currentState == stateInit.Get() || currentState == stateComplete.Get()) {
    audioSource->Stop();
  }
}

void ShakuMusicPlayer::ApplyPitch() {
  if (audioSource && animatorSpeed) audioSource->pitch = animatorSpeed->Value;
}

void ShakuMusicPlayer::Describe(engine::TypeBuilder<ShakuMusicPlayer>& t) {
  t.base<StateListener>()
      .field("stateInit", &ShakuMusicPlayer::stateInit)
      .field("stateStart", &ShakuMusicPlayer::stateStart)
      .field("stateComplete", &ShakuMusicPlayer::stateComplete)
      .field("audioSource", &ShakuMusicPlayer::audioSource)
      .field("animatorSpeed", &ShakuMusicPlayer::animatorSpeed);
}

}  // namespace lumora

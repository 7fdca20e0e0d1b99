#include "src/framework/audio_button.h"

namespace lumora {

void AudioButton::Awake() {
  button = GetComponent<engine::Button>();
  if (!button) return;
  // A button's click cannot drop one listener, so the listener checks that this component
  // still lives: once it is destroyed, clicks no longer reach it.
  button->onClick.AddListener([self = engine::Ref<AudioButton>(this)] {
    if (self) self->HandleClick();
  });
}

void AudioButton::HandleClick() {
  if (!audioManagerData) return;
  AudioManager* manager = audioManagerData->AudioManager();
  if (!manager) return;
  switch (type) {
    case AudioButtonType::PlaySFXAndRelease:
      manager->PlaySFXAndRelease(audioData);
      break;
    case AudioButtonType::PlaySFX:
      manager->PlaySFX(audioData);
      break;
    case AudioButtonType::PlayMusic:
      manager->PlayMusic(audioData);
      break;
    case AudioButtonType::StopMusic:
      manager->StopMusic();
      break;
  }
}

}  // namespace lumora

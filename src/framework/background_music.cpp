#include "src/framework/background_music.h"

namespace lumora {

void BackgroundMusic::PlayMusic() {
  if (!audioManagerData) return;
  if (AudioManager* manager = audioManagerData->AudioManager()) manager->PlayMusic(audioData);
}

void BackgroundMusic::StopMusic() {
  if (!audioManagerData) return;
  if (AudioManager* manager = audioManagerData->AudioManager()) manager->StopMusic();
}

void BackgroundMusic::OnDestroy() {
  // Only a manager that still lives: going away must not make a new one (at shutdown the
  // manager may already be gone).
  if (audioManagerData && audioManagerData->audioManager) {
    audioManagerData->audioManager->StopMusic();
  }
}

}  // namespace lumora

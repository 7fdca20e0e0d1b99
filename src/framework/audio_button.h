#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora {

enum class AudioButtonType { PlaySFXAndRelease = 0, PlaySFX = 1, PlayMusic = 2, StopMusic = 3 };

// Plays or stops a sound when the button on its object is clicked.
class AudioButton : public engine::Component {
 public:
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> audioData;
  AudioButtonType type = AudioButtonType::PlaySFXAndRelease;
  engine::Ref<engine::Button> button;

  void HandleClick();

  void Awake() override;

  static void Describe(engine::TypeBuilder<AudioButton>& t);
};

}  // namespace lumora

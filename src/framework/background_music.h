#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora {

// A scene's music: started and stopped through the audio manager, and stopped when the
// component goes.
class BackgroundMusic : public engine::Component {
 public:
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> audioData;

  void PlayMusic();
  void StopMusic();

  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<BackgroundMusic>& t);
};

}  // namespace lumora

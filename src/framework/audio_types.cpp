/*
 * Publishes the audio assets and components to the engine's type system under string names. Each
 * Describe gives its builder the fields and methods that its type exposes, and
 * RegisterAudioFrameworkTypes enters the button enum and the types in the registry. The strings
 * are separate from the C++ identifiers, so renaming a member leaves its published name as it was
 * until the string is edited too.
 */
#include "src/framework/audio_types.h"

#include "engine/content/type_builder.h"
#include "src/framework/audio_button.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/background_music.h"

namespace lumora {

using ClipRef = engine::Ref<engine::AudioClip>;

void AudioData::Describe(engine::TypeBuilder<AudioData>& t) {
  // The cast on SetValue picks the base member that takes a const ClipRef&, so changing that
  // signature in ValueData stops this from compiling.
  t.field("DefaultValue", &AudioData::DefaultValue)
      .field("Volume", &AudioData::Volume)
      .field("Delay", &AudioData::Delay)
      .method("SetValue", static_cast<void (ValueData<ClipRef>::*)(const ClipRef&)>(
                              &ValueData<ClipRef>::SetValue))
      .method("Reset", &AudioData::Reset);
}

void AudioManager::Describe(engine::TypeBuilder<AudioManager>& t) {
  t.field("audioMixer", &AudioManager::audioMixer)
      .field("sfxGroup", &AudioManager::sfxGroup)
      .field("musicGroup", &AudioManager::musicGroup)
      .field("fadeSpeed", &AudioManager::fadeSpeed)
      .field("audioSourceCacheSize", &AudioManager::audioSourceCacheSize)
      .method("PlayMusic", &AudioManager::PlayMusic)
      .method("StopMusic", &AudioManager::StopMusic)
      .method("PlaySFX", &AudioManager::PlaySFX)
      .method("PlaySFXAndRelease", &AudioManager::PlaySFXAndRelease)
      .method("PlayLoopingSFX", &AudioManager::PlayLoopingSFX)
      .method("StopLoopingSFX", &AudioManager::StopLoopingSFX)
      .method("SetMusicPitch", &AudioManager::SetMusicPitch)
      .method("SetMusicVolume", &AudioManager::SetMusicVolume);
}

void AudioManagerData::Describe(engine::TypeBuilder<AudioManagerData>& t) {
  // The cached audioManager is left out, since AudioManager() fills it at run time.
  t.field("managerTemplate", &AudioManagerData::managerTemplate);
}

void AudioButton::Describe(engine::TypeBuilder<AudioButton>& t) {
  t.field("audioManagerData", &AudioButton::audioManagerData)
      .field("audioData", &AudioButton::audioData)
      .field("type", &AudioButton::type)
      .method("HandleClick", &AudioButton::HandleClick);
}

void BackgroundMusic::Describe(engine::TypeBuilder<BackgroundMusic>& t) {
  // Both methods return without effect while audioManagerData is unset, so a call bound to them
  // needs that field wired first.
  t.field("audioManagerData", &BackgroundMusic::audioManagerData)
      .field("audioData", &BackgroundMusic::audioData)
      .method("PlayMusic", &BackgroundMusic::PlayMusic)
      .method("StopMusic", &BackgroundMusic::StopMusic);
}

void RegisterAudioFrameworkTypes(engine::TypeRegistry& registry) {
  // Each name is tied to its enumerator here and not by position, so reordering the enum's
  // declaration leaves every name on the same action.
  registry.Enum<AudioButtonType>("AudioButtonType",
                                 {{"PlaySFXAndRelease", AudioButtonType::PlaySFXAndRelease},
                                  {"PlaySFX", AudioButtonType::PlaySFX},
                                  {"PlayMusic", AudioButtonType::PlayMusic},
                                  {"StopMusic", AudioButtonType::StopMusic}});
  registry.Register<AudioData>("AudioData");
  registry.Register<AudioManager>("AudioManager");
  registry.Register<AudioManagerData>("AudioManagerData");
  registry.Register<AudioButton>("AudioButton");
  registry.Register<BackgroundMusic>("BackgroundMusic");
}

}  // namespace lumora

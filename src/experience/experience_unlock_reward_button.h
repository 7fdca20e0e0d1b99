#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Animator;
class Button;
}  // namespace lumora::engine

namespace lumora {

// The reward's "unlock the lens" button: it animates in and out by trigger, plays the unlock
// sound when its show animation says so, and hides itself when pressed.
class ExperienceUnlockRewardButton : public engine::Component {
 public:
  static constexpr const char* SHOW_TRIGGER = "Show";
  static constexpr const char* HIDE_TRIGGER = "Hide";

  engine::Event<> OnButtonClicked;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Button> button;
  engine::Ref<lumora::AudioManagerData> AudioManagerData;
  engine::Ref<AudioData> unlockAudioData;

  void Show();
  void Hide();
  // Called by the show animation's event.
  void PlayUnlockAudio();

  static void Describe(engine::TypeBuilder<ExperienceUnlockRewardButton>& t);

 protected:
  void Awake() override;

 private:
  void HandleClick();
};

}  // namespace lumora

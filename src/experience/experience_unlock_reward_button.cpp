/*
 * Joins a UI button to an animator and an event. Show and Hide only set triggers and leave the
 * motion to the animator, while a click hides the button and then tells the listeners. The unlock
 * sound is not part of Show; it plays when PlayUnlockAudio is called.
 */
#include "src/experience/experience_unlock_reward_button.h"

#include "engine/animation/animator.h"
#include "engine/content/type_builder.h"
#include "engine/ui/button.h"
#include "src/framework/audio_manager.h"

namespace lumora {

void ExperienceUnlockRewardButton::Awake() {
  if (!button) return;
  // A button's click cannot drop one listener, so the listener checks that this component
  // still lives: once it is destroyed, clicks no longer reach it.
  button->onClick.AddListener([self = engine::Ref<ExperienceUnlockRewardButton>(this)] {
    if (self) self->HandleClick();
  });
}

void ExperienceUnlockRewardButton::HandleClick() {
  // The hide trigger is set before the listeners run, so a listener that calls Show sets its
  // trigger after this one.
  Hide();
  OnButtonClicked.Raise();
}

void ExperienceUnlockRewardButton::Show() {
  if (animator) animator->SetTrigger(SHOW_TRIGGER);
}

void ExperienceUnlockRewardButton::Hide() {
  if (animator) animator->SetTrigger(HIDE_TRIGGER);
}

void ExperienceUnlockRewardButton::PlayUnlockAudio() {
  // Sound is optional: with no manager data, no clip or no manager behind the data, the call does
  // nothing.
  if (!AudioManagerData || !unlockAudioData) return;
  if (AudioManager* manager = AudioManagerData->AudioManager()) manager->PlaySFX(unlockAudioData);
}

void ExperienceUnlockRewardButton::Describe(engine::TypeBuilder<ExperienceUnlockRewardButton>& t) {
  t.field("animator", &ExperienceUnlockRewardButton::animator)
      .field("button", &ExperienceUnlockRewardButton::button)
      .field("AudioManagerData", &ExperienceUnlockRewardButton::AudioManagerData)
      .field("unlockAudioData", &ExperienceUnlockRewardButton::unlockAudioData)
      .method("Show", &ExperienceUnlockRewardButton::Show)
      .method("Hide", &ExperienceUnlockRewardButton::Hide)
      .method("PlayUnlockAudio", &ExperienceUnlockRewardButton::PlayUnlockAudio);
}

}  // namespace lumora

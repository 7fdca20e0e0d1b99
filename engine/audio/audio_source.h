#pragma once

#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A sound player on a scene object. It plays only while enabled on an active object:
// enabling it starts the clip when playOnAwake is set, disabling it stops the sound.
class AudioSource : public Component, public AudioVoice {
 public:
  static void Describe(TypeBuilder<AudioSource>& t);

  bool playOnAwake = true;

  // As AudioVoice's, but refused with a warning while the source is disabled.
  void Play();
  void PlayOneShot(Ref<AudioClip> sound, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefuseDisabled();
};

}  // namespace lumora::engine

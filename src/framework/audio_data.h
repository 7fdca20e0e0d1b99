#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "src/framework/value_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A sound as the app plays it: the clip (Value, from DefaultValue on load), its volume and a
// start delay in seconds. SetValue takes a clip or another AudioData's clip; nothing is
// announced.
class AudioData : public ValueData<engine::Ref<engine::AudioClip>> {
 public:
  float Volume = 1.0f;
  float Delay = 0.0f;

  static void Describe(engine::TypeBuilder<AudioData>& t);
};

}  // namespace lumora

#pragma once

#include "engine/audio/audio_source.h"
#include "engine/tween/tween_handle.h"

namespace lumora::engine {

// Tweens the source's volume; the source is the tween's target, so killing the tweens of the
// source stops the fade, and destroying the source ends it silently.
TweenHandle DoFade(AudioSource& source, float to, float duration);

}  // namespace lumora::engine

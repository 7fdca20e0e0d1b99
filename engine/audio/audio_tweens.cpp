/*
 * Builds a volume tween whose callbacks hold the source by reference, so the tween also gets the
 * source's liveness, when the handle yields a tween.
 */
#include "engine/audio/audio_tweens.h"

#include "engine/core/world.h"
#include "engine/tween/tween_engine.h"

namespace lumora::engine {

TweenHandle DoFade(AudioSource& source, float to, float duration) {
  TweenHandle handle = source.world().Global<TweenEngine>().To<float>(
      [&source] { return source.volume; }, [&source](float v) { source.volume = v; }, to, duration);
  if (Tween* t = handle.get()) {
    t->target = &source;
    t->targetLife = source.liveness();
  }
  return handle;
}

}  // namespace lumora::engine

/*
 * Keeps the world's listener count, so each enable must be matched by one disable.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace lumora::engine {

void AudioListener::OnEnable() { world().Global<AudioSystem>().AddListener(); }

void AudioListener::OnDisable() { world().Global<AudioSystem>().RemoveListener(); }

}  // namespace lumora::engine

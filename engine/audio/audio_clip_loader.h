#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace lumora::engine {

class World;

// Decodes a sound file with the world's AudioDecoder service and adds the clip to the world's
// assets under `guid` and `address`. Null, with `error` saying why, when there is no decoder,
// the bytes do not decode, or the guid or address is already taken; nothing is added then.
AudioClip* LoadAudioClipAsset(World& world, std::span<const std::byte> bytes,
                              const std::string& name, std::string guid, std::string address,
                              std::string& error);

}  // namespace lumora::engine

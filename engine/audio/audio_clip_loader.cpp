/*
 * Decodes first and stores second, so a failure at either stage returns before any clip is added.
 * Each failing path fills `error` and returns null; success leaves `error` as the caller passed
 * it.
 */
#include "engine/audio/audio_clip_loader.h"

#include <utility>

#include "engine/audio/audio_decoder.h"
#include "engine/core/asset_database.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace lumora::engine {

AudioClip* LoadAudioClipAsset(World& world, std::span<const std::byte> bytes,
                              const std::string& name, std::string guid, std::string address,
                              std::string& error) {
  AudioDecoder* decoder = GetService<AudioDecoder>(world);
  if (!decoder) {
    error = "audio clip '" + name + "': no audio decoder service";
    return nullptr;
  }
  AudioDecodeResult decoded = decoder->Decode(bytes, name);
  if (!decoded) {
    error = std::move(decoded.error);
    return nullptr;
  }
  // The decoded clip is moved into the assets, so the pointer returned below does not own it.
  DataAsset* added =
      world.assets().Add(std::move(decoded.clip), std::move(guid), std::move(address));
  if (!added) {
    error = "audio clip '" + name + "': its guid or address is already in use";
    return nullptr;
  }
  return static_cast<AudioClip*>(added);
}

}  // namespace lumora::engine

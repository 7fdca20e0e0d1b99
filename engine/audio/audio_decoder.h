#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace lumora::engine {

// Either a clip or the reason there is none.
struct AudioDecodeResult {
  std::unique_ptr<AudioClip> clip;
  std::string error;

  explicit operator bool() const { return clip != nullptr; }
};

// Turns the bytes of a sound file (WAV, Ogg Vorbis) into a clip. A platform service: the
// engine and the app only see this interface. Decoding never throws; bad bytes give an error
// that names the clip.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  virtual AudioDecodeResult Decode(std::span<const std::byte> bytes, const std::string& name) = 0;
};

}  // namespace lumora::engine

#pragma once

#include <cstdint>

#include "engine/audio/audio_decoder.h"

namespace lumora::platform {

// Decodes WAV (including WAVE_FORMAT_EXTENSIBLE and RF64) and Ogg files through libsndfile,
// straight from memory. Other containers libsndfile knows are refused, so content stays in the
// two formats every platform decodes. Samples come out as float in -1..1; NaN and values past
// full scale in float files are made safe on the way in.
class SndfileAudioDecoder : public engine::AudioDecoder {
 public:
  // Bounds on what one file may expand to, so a hostile header cannot exhaust memory.
  struct Limits {
    int maxChannels = 8;
    int maxSampleRate = 192000;
    std::int64_t maxSamples = std::int64_t{1} << 26;  // all channels: 256 MiB of floats
  };

  SndfileAudioDecoder() = default;
  explicit SndfileAudioDecoder(Limits limits) : limits_(limits) {}

  engine::AudioDecodeResult Decode(std::span<const std::byte> bytes,
                                   const std::string& name) override;

 private:
  Limits limits_;
};

}  // namespace lumora::platform

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace lumora::engine {

// A sound decoded once into memory: interleaved float PCM in -1..1, `channels` samples per
// frame at `frequency` frames per second. Immutable after construction, so any number of
// sources may play it at once. An asset, so content refers to it by guid or address.
class AudioClip : public DataAsset {
 public:
  // Throws std::invalid_argument unless channels and frequency are positive and the sample
  // count is a whole number of frames; decoders check their input before they get here.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Length in frames (samples per channel).
  std::int64_t samples() const { return frames_; }
  // Length in seconds.
  double length() const { return static_cast<double>(frames_) / frequency_; }

  std::span<const float> data() const { return data_; }
  float Sample(std::int64_t frame, int channel) const {
    return data_[static_cast<std::size_t>(frame * channels_ + channel)];
  }

 private:
  int channels_;
  int frequency_;
  std::int64_t frames_;
  std::vector<float> data_;
};

}  // namespace lumora::engine

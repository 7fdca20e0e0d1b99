/*
 * Builds a clip from interleaved samples, checking the format before it takes over the buffer.
 */
#include "engine/audio/audio_clip.h"

#include <stdexcept>
#include <utility>

namespace lumora::engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : channels_(channels), frequency_(frequency), frames_(0) {
  // Named first so that the error messages below can say which clip failed.
  SetName(std::move(name));
  if (channels <= 0 || frequency <= 0) {
    throw std::invalid_argument("AudioClip '" + this->name() +
                                "': channels and frequency must be positive");
  }
  // The check above rules out a division by zero. With 2 channels, 7 samples throw and 8 give 4
  // frames.
  if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    throw std::invalid_argument("AudioClip '" + this->name() +
                                "': sample count is not a whole number of frames");
  }
  frames_ = static_cast<std::int64_t>(interleaved.size() / static_cast<std::size_t>(channels));
  data_ = std::move(interleaved);
}

}  // namespace lumora::engine

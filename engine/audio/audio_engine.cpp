#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

void AudioEngine::SetOutput(AudioOutput* output) {
  output_ = output;
  pendingFrames_ = 0.0;
  if (output_) format_ = output_->format();
}

void AudioEngine::Step(double seconds, std::span<AudioVoice* const> voices, bool audible) {
  if (!(seconds > 0.0)) return;
  if (!output_) {
    if (paused) return;
    for (AudioVoice* v : voices) v->Advance(seconds);
    return;
  }

  pendingFrames_ += seconds * format_.sampleRate;
  const double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  block_.assign(static_cast<std::size_t>(whole) * static_cast<std::size_t>(format_.channels), 0.0f);
  if (!paused) {
    const float gain = audible && volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    for (AudioVoice* v : voices) v->Render(block_, format_, gain);
    // Overlapping sounds can sum past full scale; clip rather than wrap in the device.
    for (float& s : block_) s = std::clamp(s, -1.0f, 1.0f);
  }
  if (!block_.empty()) output_->Submit(block_);
}

}  // namespace lumora::engine

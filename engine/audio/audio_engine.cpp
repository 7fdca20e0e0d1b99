/*
 * Turns clock steps into whole blocks of frames, or just moves the voices on when nobody takes the
 * samples.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

void AudioEngine::SetOutput(AudioOutput* output) {
  output_ = output;
  // The leftover fraction was counted at the old sample rate, so it must not carry over.
  pendingFrames_ = 0.0;
  if (output_) format_ = output_->format();
}

void AudioEngine::Step(double seconds, std::span<AudioVoice* const> voices, bool audible) {
  if (!(seconds > 0.0)) return;
  if (!output_ && !OnRendered.HasListeners()) {
    if (paused) return;
    for (AudioVoice* v : voices) v->Advance(seconds);
    return;
  }

  const AudioFormat fmt = format();
  // At 44100 Hz a step of 1/64 s is 689.0625 frames: 689 are rendered and 0.0625 is kept, so the
  // sixteenth step yields 690.
  pendingFrames_ += seconds * fmt.sampleRate;
  const double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  block_.assign(static_cast<std::size_t>(whole) * static_cast<std::size_t>(fmt.channels), 0.0f);
  if (!paused) {
    const float gain = audible && volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    for (AudioVoice* v : voices) v->Render(block_, fmt, gain);
    // Overlapping sounds can sum past full scale; clip rather than wrap in the device.
    for (float& s : block_) s = std::clamp(s, -1.0f, 1.0f);
  }
  if (block_.empty()) return;
  if (output_) output_->Submit(block_);
  OnRendered.Raise(block_, fmt);
}

}  // namespace lumora::engine

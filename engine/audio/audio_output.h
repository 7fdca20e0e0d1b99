#pragma once

#include <span>

namespace lumora::engine {

struct AudioFormat {
  int sampleRate = 48000;
  int channels = 2;
};

// Where mixed sound goes: a sound device, or a recorder. Each step of the audio engine hands
// it exactly the samples that cover the step's time, so what it plays stays in step with the
// clock. Without an output (headless runs, tests) playback still advances.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Fixed for the output's lifetime; sampleRate and channels are positive.
  virtual AudioFormat format() const = 0;
  // One step's block of interleaved samples in -1..1, in playback order. The span is only
  // valid during the call.
  virtual void Submit(std::span<const float> interleaved) = 0;
};

}  // namespace lumora::engine

#pragma once

#include <span>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/event.h"

namespace lumora::engine {

// Moves every voice on in step with the clock and, when an output is attached or someone
// listens to OnRendered, mixes exactly the samples that cover each step and hands them over.
// The clock is the only time source: an output device plays what it is given and never drives
// playback, so headless runs, tests and the desktop hear the same timeline.
class AudioEngine {
 public:
  // The listener's level (0..1) and pause: a paused engine holds every playhead and sends
  // silence, so a device keeps its pace.
  float volume = 1.0f;
  bool paused = false;

  // Null: headless. The output must outlive its use here.
  void SetOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }

  // What a headless engine renders in for OnRendered's listeners.
  AudioFormat headlessFormat;
  // The output's format, or the headless one.
  AudioFormat format() const { return output_ ? format_ : headlessFormat; }
  // Every rendered block, after the output has had it: how a recorder hears the app's own
  // sound. The span is only valid during the call.
  Event<std::span<const float>, const AudioFormat&> OnRendered;

  // One step of `seconds` (non-positive or NaN steps do nothing). `audible` false renders
  // silence while time still runs (no listener in the world).
  void Step(double seconds, std::span<AudioVoice* const> voices, bool audible = true);

 private:
  AudioOutput* output_ = nullptr;
  AudioFormat format_;
  double pendingFrames_ = 0.0;  // the part of a frame not yet rendered
  std::vector<float> block_;
};

}  // namespace lumora::engine

#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"

namespace lumora::engine::test {

// A clip whose sample at (frame, channel) is `fn(frame, channel)`.
inline std::unique_ptr<AudioClip> MakeClip(const std::string& name, int channels, int frequency,
                                           int frames, const std::function<float(int, int)>& fn) {
  std::vector<float> data(static_cast<std::size_t>(frames) * channels);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(f * channels + c)] = fn(f, c);
  }
  return std::make_unique<AudioClip>(name, channels, frequency, std::move(data));
}

// A mono clip of `seconds` at a constant level, handy where only timing matters.
inline std::unique_ptr<AudioClip> MakeConstant(const std::string& name, double seconds,
                                               float level = 0.5f, int frequency = 8000) {
  return MakeClip(name, 1, frequency, static_cast<int>(seconds * frequency),
                  [level](int, int) { return level; });
}

// An output device that keeps every block it is given.
class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(AudioFormat format) : format_(format) {}
  AudioFormat format() const override { return format_; }
  void Submit(std::span<const float> interleaved) override {
    blocks.emplace_back(interleaved.begin(), interleaved.end());
    samples.insert(samples.end(), interleaved.begin(), interleaved.end());
  }
  std::vector<std::vector<float>> blocks;
  std::vector<float> samples;

 private:
  AudioFormat format_;
};

}  // namespace lumora::engine::test

#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace lumora::platform {

// Samples handed from the thread that mixes them to the sound device's thread: one writer,
// one reader, no locks. Whole frames (a sample for each channel) go in and out together.
class SampleRing {
 public:
  SampleRing(std::size_t capacityFrames, int channels);

  // Writer: stores the frames that fit and drops the rest (the device has fallen behind);
  // returns the samples stored.
  std::size_t Write(std::span<const float> samples);
  // Reader: fills `out`, with silence where nothing is waiting; returns the real samples.
  std::size_t Read(std::span<float> out);
  std::size_t queued() const;

 private:
  std::vector<float> buffer_;
  std::size_t channels_;
  // Counts of samples ever written and read; each is only advanced by its own side.
  std::atomic<std::size_t> written_{0};
  std::atomic<std::size_t> read_{0};
};

// Plays the mixed sound on the default SDL audio device. Submit (the engine's thread) only
// fills the ring; the device's callback only copies out of it.
class SdlAudioOutput final : public engine::AudioOutput {
 public:
  // How far ahead of the device the mix may run before blocks are dropped.
  static constexpr double kBufferSeconds = 0.25;

  // Null with the reason when no sound device can be opened.
  static std::shared_ptr<SdlAudioOutput> Open(std::string* error);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  engine::AudioFormat format() const override { return format_; }
  void Submit(std::span<const float> interleaved) override;

 private:
  explicit SdlAudioOutput(engine::AudioFormat format);
  static void Callback(void* self, Uint8* stream, int bytes);

  engine::AudioFormat format_;
  SampleRing ring_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace lumora::platform

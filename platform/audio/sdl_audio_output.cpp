/*
 * Passes mixed samples from the engine's thread to SDL's audio callback through a ring buffer
 * without locks. Submit writes what fits, and the callback reads what waits and pads with silence,
 * so neither side blocks on the other. Open starts the audio subsystem, then the device, and the
 * destructor undoes both in reverse.
 */
#include "platform/audio/sdl_audio_output.h"

#include <algorithm>

namespace lumora::platform {

// At least one frame is allocated, and the size is a whole number of frames. At 48000 Hz, stereo,
// 0.25 s gives 12000 frames or 24000 samples.
SampleRing::SampleRing(std::size_t capacityFrames, int channels)
    : buffer_(std::max<std::size_t>(capacityFrames, 1) * static_cast<std::size_t>(channels)),
      channels_(static_cast<std::size_t>(channels)) {}

std::size_t SampleRing::queued() const {
  return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

// The counters keep counting up and are reduced only when indexing. With 8 slots and 6 samples
// waiting, a stereo write of 4 stores 2.
std::size_t SampleRing::Write(std::span<const float> samples) {
  const std::size_t written = written_.load(std::memory_order_relaxed);
  // Acquire pairs with the release in Read, so a slot is reused only after its old sample was
  // copied out.
  const std::size_t room = buffer_.size() - (written - read_.load(std::memory_order_acquire));
  std::size_t count = std::min(samples.size(), room);
  count -= count % channels_;
  for (std::size_t i = 0; i < count; ++i) buffer_[(written + i) % buffer_.size()] = samples[i];
  // Published after the copies, so the reader cannot see the count before the samples.
  written_.store(written + count, std::memory_order_release);
  return count;
}

std::size_t SampleRing::Read(std::span<float> out) {
  const std::size_t read = read_.load(std::memory_order_relaxed);
  const std::size_t waiting = written_.load(std::memory_order_acquire) - read;
  std::size_t count = std::min(out.size(), waiting);
  count -= count % channels_;
  for (std::size_t i = 0; i < count; ++i) out[i] = buffer_[(read + i) % buffer_.size()];
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0.0f);
  read_.store(read + count, std::memory_order_release);
  return count;
}

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  const engine::AudioFormat format{48000, 2};
  std::shared_ptr<SdlAudioOutput> output(new SdlAudioOutput(format));
  SDL_AudioSpec wanted{};
  wanted.freq = format.sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = 1024;
  wanted.callback = &SdlAudioOutput::Callback;
  // SDL keeps this raw pointer, so the device must be closed before the object goes away.
  wanted.userdata = output.get();
  // No changes allowed: SDL converts, so the format stays what the engine mixes in.
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (output->device_ == 0) {
    if (error) *error = std::string("no sound device: ") + SDL_GetError();
    return nullptr;  // the destructor closes the audio subsystem again
  }
  // SDL opens devices paused; callbacks start here.
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlAudioOutput::SdlAudioOutput(engine::AudioFormat format)
    : format_(format),
      ring_(static_cast<std::size_t>(kBufferSeconds * format.sampleRate), format.channels) {}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Submit(std::span<const float> interleaved) { ring_.Write(interleaved); }

void SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  auto* output = static_cast<SdlAudioOutput*>(self);
  // SDL counts bytes: 1024 stereo float frames arrive as 8192 bytes, or 2048 samples.
  output->ring_.Read(std::span<float>(reinterpret_cast<float*>(stream),
                                      static_cast<std::size_t>(bytes) / sizeof(float)));
}

}  // namespace lumora::platform

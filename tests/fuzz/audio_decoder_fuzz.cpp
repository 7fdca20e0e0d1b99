// Sound files come from downloaded bundles: any bytes must give a clip or an error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/sndfile_audio_decoder.h"

// libvorbis (through libsndfile 1.2) leaks its codec setup, a few kilobytes, when an Ogg
// stream's headers are malformed. That is the library's to fix; our own leaks still count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumora::platform::SndfileAudioDecoder::Limits limits;
  limits.maxSamples = 1 << 20;
  lumora::platform::SndfileAudioDecoder decoder(limits);
  auto result = decoder.Decode(std::as_bytes(std::span(data, size)), "fuzz");
  if (result) {
    // Everything the mixer will read is finite and in range.
    for (float s : result.clip->data()) {
      if (!(s >= -1.0f && s <= 1.0f)) __builtin_trap();
    }
  } else if (result.error.empty()) {
    __builtin_trap();
  }
  return 0;
}

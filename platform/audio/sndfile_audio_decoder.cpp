/*
 * Decodes a WAV or Ogg file held in memory into a clip of interleaved float samples. Decode checks
 * the leading tags, opens the bytes through libsndfile's virtual file callbacks, checks the header
 * against the limits, then reads in chunks until the data ends. A failure at any of these steps
 * returns no clip and a message naming it.
 */
#include "platform/audio/sndfile_audio_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace lumora::platform {

namespace {

// libsndfile reads through these callbacks, so bytes from a bundle never touch the disk.
struct MemoryReader {
  std::span<const std::byte> bytes;
  // Stays between 0 and the size of bytes; Read relies on this for its remaining count.
  sf_count_t position = 0;
};

sf_count_t Length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  const auto size = static_cast<sf_count_t>(r->bytes.size());
  sf_count_t base = 0;
  // SEEK_SET keeps base at 0. With 100 bytes and position 90, moving on by 20 stops at 100, and
  // moving back by 120 stops at 0.
  if (whence == SEEK_CUR) base = r->position;
  if (whence == SEEK_END) base = size;
  // Clamp instead of overflowing on a hostile offset; the library sees a short file.
  if (offset > 0 && base > size - offset) {
    r->position = size;
  } else {
    r->position = std::clamp<sf_count_t>(base + offset, 0, size);
  }
  return r->position;
}

sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  const auto size = static_cast<sf_count_t>(r->bytes.size());
  // Near the end this gives fewer bytes than asked for, and 0 at the end, which the library takes
  // as the end of the file.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - r->position);
  if (n > 0) std::memcpy(ptr, r->bytes.data() + r->position, static_cast<std::size_t>(n));
  r->position += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<MemoryReader*>(user)->position; }

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

bool StartsWith(std::span<const std::byte> bytes, std::size_t at, const char* tag) {
  const std::size_t n = std::strlen(tag);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

// Checked before libsndfile sees the bytes: its format probing would otherwise try every
// decoder it has (some of which write to stderr) on whatever a bundle holds.
bool LooksLikeWavOrOgg(std::span<const std::byte> bytes) {
  if (StartsWith(bytes, 0, "OggS")) return true;
  // The four bytes between the two tags hold a size, so they are not compared.
  return (StartsWith(bytes, 0, "RIFF") || StartsWith(bytes, 0, "RIFX") ||
          StartsWith(bytes, 0, "RF64")) &&
         StartsWith(bytes, 8, "WAVE");
}

// Checks the container the library actually recognised; the mask strips the sample encoding and
// byte order bits.
bool SupportedContainer(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_OGG:
      return true;
    default:
      return false;
  }
}

engine::AudioDecodeResult Fail(const std::string& name, const std::string& why) {
  return {nullptr, "audio clip '" + name + "': " + why};
}

}  // namespace

engine::AudioDecodeResult SndfileAudioDecoder::Decode(std::span<const std::byte> bytes,
                                                      const std::string& name) {
  if (bytes.empty()) return Fail(name, "no data");
  if (!LooksLikeWavOrOgg(bytes)) return Fail(name, "unsupported format (WAV or Ogg only)");

  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  // Declared before the file handle so that it is destroyed after it: sf_close may still use the
  // callbacks.
  MemoryReader reader{bytes};
  // libsndfile expects the format field to be zero when opening for reading.
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &reader));
  if (!file)
    return Fail(name, std::string("not a readable sound file (") + sf_strerror(nullptr) + ")");
  if (!SupportedContainer(info.format)) return Fail(name, "unsupported format (WAV or Ogg only)");
  // This also has to come before the divisions by the channel count below.
  if (info.channels < 1 || info.channels > limits_.maxChannels) {
    return Fail(name, "unsupported channel count " + std::to_string(info.channels));
  }
  if (info.samplerate < 1 || info.samplerate > limits_.maxSampleRate) {
    return Fail(name, "unsupported sample rate " + std::to_string(info.samplerate));
  }

  const auto channels = static_cast<std::size_t>(info.channels);
  const std::int64_t maxFrames = limits_.maxSamples / info.channels;
  std::vector<float> samples;
  // The header's frame count is only a hint: a hostile file may claim anything.
  const std::int64_t hint =
      std::min<std::int64_t>({std::max<sf_count_t>(info.frames, 0), maxFrames,
                              static_cast<std::int64_t>(bytes.size()) * 16 / info.channels});
  // Reserves for the smallest of the claimed length, the limit and 16 samples per input byte. A
  // 1000-byte stereo file reserves at most 8000 frames; longer audio still decodes, as the vector
  // grows.
  samples.reserve(static_cast<std::size_t>(hint) * channels);

  constexpr sf_count_t kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
  std::int64_t frames = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
    // Both the end of the data and an error stop the loop; sf_error tells them apart afterwards.
    if (got <= 0) break;
    // Tested before the chunk is appended, so the samples never exceed the limit, whatever length
    // the header claims.
    if (frames + got > maxFrames) return Fail(name, "too long to hold in memory");
    samples.insert(samples.end(), chunk.begin(),
                   chunk.begin() + static_cast<std::ptrdiff_t>(got) * info.channels);
    frames += got;
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    return Fail(name, std::string("decoding failed (") + sf_strerror(file.get()) + ")");
  }
  if (frames == 0) return Fail(name, "contains no sound");

  // NaN would pass through clamp unchanged, so non-finite samples become silence first; finite
  // ones beyond full scale are cut to -1 or 1.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  return {
      std::make_unique<engine::AudioClip>(name, info.channels, info.samplerate, std::move(samples)),
      {}};
}

}  // namespace lumora::platform

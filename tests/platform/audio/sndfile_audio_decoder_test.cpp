/*
 * Feeds the decoder whole files held in memory and checks the clip or the error that comes back.
 * Committed sound files cover ordinary decoding, while WAV files built here byte by byte give
 * control over the format tag, channel count, rate and sample values. The remaining tests cover
 * refused input, a file cut short and the configurable sample limit. A result converts to true
 * when it holds a clip, otherwise its `error` says why.
 */
#include "platform/audio/sndfile_audio_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/audio/audio_test_data.h"

namespace lumora::platform {
namespace {

using Bytes = std::vector<std::byte>;

// An unreadable test file is reported here by name, since the decoder's own complaint about empty
// data would hide the cause.
Bytes ReadData(const std::string& file) {
  Bytes out = testing::ReadAudioTestFile(file);
  EXPECT_FALSE(out.empty()) << file;
  return out;
}

// Appends the bytes as they lie in memory, so the numbers take the host's byte order. The old size
// is taken before resizing because it is where the new bytes start.
void Put(Bytes& b, const void* p, std::size_t n) {
  const std::size_t at = b.size();
  b.resize(at + n);
  std::memcpy(b.data() + at, p, n);
}
void Put32(Bytes& b, std::uint32_t v) { Put(b, &v, 4); }
void Put16(Bytes& b, std::uint16_t v) { Put(b, &v, 2); }

// A canonical WAV file around `data` (little-endian host, as every target of ours is).
Bytes Wav(std::uint16_t formatTag, int channels, int rate, int bits, const Bytes& data) {
  Bytes b;
  Put(b, "RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36.
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  Put(b, "WAVEfmt ", 8);
  Put32(b, 16);
  Put16(b, formatTag);
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second: stereo 16-bit at 44100 Hz gives 44100 * 2 * 16 / 8 = 176400, and the next
  // field, bytes per frame, is 4.
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  Put(b, "data", 4);
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Pcm16(const std::vector<std::int16_t>& samples) {
  Bytes b;
  Put(b, samples.data(), samples.size() * 2);
  return b;
}

Bytes Float32(const std::vector<float>& samples) {
  Bytes b;
  Put(b, samples.data(), samples.size() * 4);
  return b;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kIeeeFloat = 3;

TEST(SndfileAudioDecoder, DecodesTheCommittedWav) {
  SndfileAudioDecoder decoder;
  auto result = decoder.Decode(ReadData("tone_mono_8k.wav"), "tone");
  ASSERT_TRUE(result) << result.error;
  const auto& clip = *result.clip;
  EXPECT_EQ(clip.name(), "tone");
  EXPECT_EQ(clip.channels(), 1);
  EXPECT_EQ(clip.frequency(), 8000);
  EXPECT_EQ(clip.samples(), 2000);
  EXPECT_DOUBLE_EQ(clip.length(), 0.25);
  for (int f : {0, 1, 5, 1234, 1999}) {
    const double expected = 0.5 * std::sin(2 * M_PI * 440.0 * f / 8000.0);
    // The tolerance is two steps of a 16-bit sample, enough for the rounding done when the file
    // was written.
    EXPECT_NEAR(clip.Sample(f, 0), expected, 1.0 / 16384) << "frame " << f;
  }
}

TEST(SndfileAudioDecoder, DecodesTheCommittedOggVorbis) {
  SndfileAudioDecoder decoder;
  auto result = decoder.Decode(ReadData("tone_stereo_22k.ogg"), "music");
  ASSERT_TRUE(result) << result.error;
  const auto& clip = *result.clip;
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.frequency(), 22050);
  EXPECT_EQ(clip.samples(), 11025);
  // Lossy: compare the level of each channel with the sine's (0.5 / sqrt 2).
  for (int ch = 0; ch < 2; ++ch) {
    double sum = 0;
    for (std::int64_t f = 0; f < clip.samples(); ++f)
      sum += clip.Sample(f, ch) * clip.Sample(f, ch);
    EXPECT_NEAR(std::sqrt(sum / clip.samples()), 0.5 / std::sqrt(2.0), 0.03) << "channel " << ch;
  }
}

TEST(SndfileAudioDecoder, DecodesPcmAndFloatWavExactly) {
  SndfileAudioDecoder decoder;
  // Samples are interleaved, so frame 0 is (0, 16384) and frame 1 is (-32768, 32767). Dividing by
  // 32768 gives exactly 0.5 and -1, which is why plain equality works below.
  auto pcm = decoder.Decode(Wav(kPcm, 2, 44100, 16, Pcm16({0, 16384, -32768, 32767})), "pcm");
  ASSERT_TRUE(pcm) << pcm.error;
  EXPECT_EQ(pcm.clip->samples(), 2);
  EXPECT_EQ(pcm.clip->Sample(0, 1), 0.5f);
  EXPECT_EQ(pcm.clip->Sample(1, 0), -1.0f);

  // Float files may carry anything; what reaches the mixer is finite and in range.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto flt = decoder.Decode(Wav(kIeeeFloat, 1, 8000, 32, Float32({0.25f, nan, inf, -3.0f})), "f");
  ASSERT_TRUE(flt) << flt.error;
  // NaN and infinity both become silence rather than full scale, while a finite value out of range
  // is clamped: -3 turns into -1.
  const std::vector<float> expected{0.25f, 0.0f, 0.0f, -1.0f};
  ASSERT_EQ(flt.clip->samples(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flt.clip->Sample(i, 0), expected[i]) << i;
}

TEST(SndfileAudioDecoder, BadInputGivesAnErrorNamingTheClip) {
  const Bytes wav = ReadData("tone_mono_8k.wav");
  Bytes garbage(300, std::byte{0x5a});
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // The two cut files still begin with the RIFF and WAVE tags, so they pass as a known format and
  // fail only when opened. The others break one rule each: 9 channels or 400000 Hz in an otherwise
  // well-formed header, or a data chunk of length zero.
  const Case cases[] = {
      {"empty", {}, "no data"},
      {"garbage", garbage, "unsupported format"},
      {"header cut", Bytes(wav.begin(), wav.begin() + 20), "not a readable sound file"},
      {"wave tag only", Bytes(wav.begin(), wav.begin() + 12), "not a readable sound file"},
      {"aiff", ReadData("tone_mono_8k.aiff"), "unsupported format"},
      {"no frames", Wav(kPcm, 1, 8000, 16, {}), "contains no sound"},
      {"many channels", Wav(kPcm, 9, 8000, 16, Pcm16(std::vector<std::int16_t>(9))),
       "unsupported channel count 9"},
      {"huge rate", Wav(kPcm, 1, 400000, 16, Pcm16({1, 2})), "unsupported sample rate 400000"},
  };
  SndfileAudioDecoder decoder;
  for (const auto& c : cases) {
    auto result = decoder.Decode(c.bytes, "ui/click");
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(result.clip, nullptr);
    // The message has to carry both the clip's name and the reason, because a bundle can hold many
    // clips.
    EXPECT_NE(result.error.find("audio clip 'ui/click': "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
  }
}

TEST(SndfileAudioDecoder, TruncatedDataKeepsTheFramesThatArePresent) {
  Bytes wav = ReadData("tone_mono_8k.wav");
  // The header still announces 2000 frames. At 2 bytes per mono frame the 1000 missing bytes leave
  // 1500, and the length must follow the data present.
  wav.resize(wav.size() - 1000);  // 500 of the 2000 frames gone
  SndfileAudioDecoder decoder;
  auto result = decoder.Decode(wav, "cut");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.clip->samples(), 1500);
}

TEST(SndfileAudioDecoder, RefusesFilesPastTheSampleLimit) {
  SndfileAudioDecoder::Limits limits;
  // The file has 2000 samples, twice this limit, and is refused outright rather than shortened.
  limits.maxSamples = 1000;
  SndfileAudioDecoder decoder(limits);
  auto result = decoder.Decode(ReadData("tone_mono_8k.wav"), "long");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("too long"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace lumora::platform

// Cost of one frame of audio: every voice resampled and mixed into a 1/60 s block for a
// 48 kHz stereo device, and the same frame headless.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_mixer.h"

namespace {

using namespace lumora::engine;

// Stands for a 48 kHz stereo device that drops its sound. Passing the block to DoNotOptimize keeps
// the compiler from treating the mixed samples as unused.
class DiscardingOutput : public AudioOutput {
 public:
  AudioFormat format() const override { return {48000, 2}; }
  void Submit(std::span<const float> block) override { benchmark::DoNotOptimize(block.data()); }
};

// Four seconds of interleaved samples: 176400 for mono, 352800 for stereo. At 44.1 kHz the clip
// differs from the device rate, so voices need resampling.
std::unique_ptr<AudioClip> Tone(int channels) {
  constexpr int kRate = 44100;
  std::vector<float> data(static_cast<std::size_t>(kRate * channels * 4));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = 0.25f * std::sin(0.01f * i);
  return std::make_unique<AudioClip>("tone", channels, kRate, std::move(data));
}

void Frame(benchmark::State& state, bool withOutput) {
  const int voiceCount = static_cast<int>(state.range(0));
  auto stereo = Tone(2);
  auto mono = Tone(1);
  AudioMixerGroup master, sfx;
  sfx.parent = &master;
  // Sized up front, because `pointers` holds addresses of its elements and growth would move them.
  std::vector<AudioVoice> voices(static_cast<std::size_t>(voiceCount));
  std::vector<AudioVoice*> pointers;
  for (int i = 0; i < voiceCount; ++i) {
    AudioVoice& v = voices[static_cast<std::size_t>(i)];
    // Even voices are stereo and odd ones mono, so 8 voices are four of each and a single voice is
    // stereo.
    v.clip = (i % 2 ? mono : stereo).get();
    v.output = &sfx;
    // Without looping, the clips would run out after a few hundred steps and later iterations
    // would mix nothing.
    v.loop = true;
    v.pitch = 0.9f + 0.05f * static_cast<float>(i % 5);
    v.Play();
    pointers.push_back(&v);
  }
  DiscardingOutput device;
  AudioEngine engine;
  if (withOutput) engine.SetOutput(&device);
  for (auto _ : state) engine.Step(1.0 / 60.0, pointers);
  state.SetLabel(withOutput ? "48 kHz stereo" : "headless");
}

void BM_AudioFrameRendered(benchmark::State& state) { Frame(state, true); }
void BM_AudioFrameHeadless(benchmark::State& state) { Frame(state, false); }

BENCHMARK(BM_AudioFrameRendered)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_AudioFrameHeadless)->Arg(8)->Arg(32);

}  // namespace

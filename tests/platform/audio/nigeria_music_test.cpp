#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/music_timing_source.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "platform/audio/sndfile_audio_decoder.h"

namespace lumora::platform {
namespace {

const std::filesystem::path kMusicDir = std::filesystem::path(__FILE__).parent_path() /
                                        "../../../content/catalog/experiences/nigeria/music";
constexpr const char* kTrack = "ShakuKoreographyTrack";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed loop of the dance challenge, decoded, and its committed beat map loaded against
// it, as the experience bundle holds them.
struct NigeriaMusic : ::testing::Test {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::AudioClip* clip = nullptr;
  engine::MusicTiming* timing = nullptr;

  void SetUp() override {
    const std::string ogg = ReadText(kMusicDir / "shaku-loop.ogg");
    std::vector<std::byte> bytes(ogg.size());
    std::memcpy(bytes.data(), ogg.data(), ogg.size());
    auto decoded = SndfileAudioDecoder().Decode(bytes, "shaku-loop");
    ASSERT_TRUE(decoded) << decoded.error;
    clip = decoded.clip.get();
    world.assets().Add(std::move(decoded.clip), "", "Experiences/Nigeria/Music/ShakuLoop");

    engine::TypeRegistry registry;
    engine::RegisterEngineTypes(registry);
    const auto errors = engine::LoadAssets(
        {{"shaku-timing.asset.json", ReadText(kMusicDir / "shaku-timing.asset.json")}}, registry,
        world.assets());
    ASSERT_TRUE(errors.empty()) << errors.front();
    timing = dynamic_cast<engine::MusicTiming*>(world.assets().Find("nigeria/music/shaku-timing"));
    ASSERT_NE(timing, nullptr);
    ASSERT_EQ(timing->clip.Get(), clip);
    ASSERT_NE(timing->FindTrack(kTrack), nullptr);
  }

  // Start samples of the moments carrying `text`.
  std::vector<std::int64_t> Moments(const std::string& text) const {
    std::vector<std::int64_t> out;
    for (const engine::MusicEvent& e : timing->FindTrack(kTrack)->events) {
      if (e.GetTextValue() == text) out.push_back(e.startSample);
    }
    return out;
  }
};

TEST_F(NigeriaMusic, TheBeatMapSpansTheFileOnItsTempoGrid) {
  const std::int64_t length = clip->samples();
  const auto& tempo = timing->tempo;
  const double beats = tempo.BeatTime(length);
  EXPECT_EQ(beats, 32.0);  // 8 bars of 4/4, ending exactly on a beat
  EXPECT_EQ(tempo.sections().front().beatsPerMeasure, 4);
  EXPECT_NEAR(60.0 * clip->frequency() / tempo.sections().front().samplesPerBeat, 100.0, 1e-9);

  EXPECT_EQ(Moments("trackEnd"), std::vector<std::int64_t>{length});
  std::vector<std::int64_t> pulses, offs, syncs;
  for (int b = 0; b < 32; ++b) {
    pulses.push_back(tempo.SampleOfBeat(b));
    offs.push_back(tempo.SampleOfBeat(b + 0.5));
    if (b % 4 == 0) syncs.push_back(tempo.SampleOfBeat(b));
  }
  EXPECT_EQ(Moments("pulse"), pulses);
  EXPECT_EQ(Moments("pulseOff"), offs);
  EXPECT_EQ(Moments("sync"), syncs);

  // One curve span a beat: full on the beat, closed from the pulse's end on.
  std::vector<const engine::MusicEvent*> curves;
  for (const engine::MusicEvent& e : timing->FindTrack(kTrack)->events) {
    if (e.HasCurvePayload()) curves.push_back(&e);
  }
  ASSERT_EQ(curves.size(), pulses.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    EXPECT_EQ(curves[i]->startSample, pulses[i]);
    EXPECT_LT(curves[i]->endSample, i + 1 < pulses.size() ? pulses[i + 1] : length);
    EXPECT_FLOAT_EQ(curves[i]->GetValueOfCurveAtTime(pulses[i]), 1.0f);
    EXPECT_NEAR(curves[i]->GetValueOfCurveAtTime(offs[i]), 0.0f, 1e-6f);
  }
}

// Every pulse sits on a drum hit: scanning 30 ms either side, the strongest rise of energy
// (5 ms after a point against 5 ms before it) lies within 3 ms of the pulse, and it is a real
// attack, at least four times louder than what precedes it.
TEST_F(NigeriaMusic, EveryPulseLiesOnAnOnsetOfTheAudio) {
  ASSERT_EQ(clip->channels(), 1);
  const auto& pcm = clip->data();
  const auto n = static_cast<std::int64_t>(pcm.size());
  std::vector<double> energy(pcm.size() + 1, 0.0);  // prefix sums of the squares
  for (std::size_t i = 0; i < pcm.size(); ++i) energy[i + 1] = energy[i] + pcm[i] * pcm[i];
  // The loop wraps: the start of the file follows its end.
  auto sum = [&](std::int64_t from, std::int64_t to) {
    double total = 0.0;
    for (std::int64_t a = from; a < to;) {
      const std::int64_t at = ((a % n) + n) % n;
      const std::int64_t run = std::min(to - a, n - at);
      total += energy[static_cast<std::size_t>(at + run)] - energy[static_cast<std::size_t>(at)];
      a += run;
    }
    return total;
  };
  const int rate = clip->frequency();
  const std::int64_t window = rate / 200, reach = rate * 30 / 1000, tolerance = rate * 3 / 1000;
  for (std::int64_t pulse : Moments("pulse")) {
    std::int64_t best = pulse - reach;
    double bestRise = -1.0;
    for (std::int64_t at = pulse - reach; at <= pulse + reach; at += 4) {
      const double rise = sum(at, at + window) - sum(at - window, at);
      if (rise > bestRise) bestRise = rise, best = at;
    }
    EXPECT_LE(std::abs(best - pulse), tolerance) << "pulse at " << pulse;
    EXPECT_GT(sum(pulse, pulse + window), 4.0 * sum(pulse - window, pulse)) << pulse;
  }
}

// Played in a loop at the tempo factor 1.25, the track comes 1.25 times as fast, once a pass,
// and a ring that reads every event's curve value (x3, clamped) is full in each pulse's frame.
TEST_F(NigeriaMusic, ALoopAtAFasterTempoKeepsEveryEvent) {
  auto& object = world.CreateObject("Music");
  auto& source = object.AddComponent<engine::AudioSource>();
  auto& music = object.AddComponent<engine::MusicTimingSource>();
  source.playOnAwake = false;
  source.clip = clip;
  source.loop = true;
  source.pitch = 1.25f;
  music.audioSource = &source;
  music.timing = timing;

  std::map<std::string, int> counts;
  float ring = 0.0f;
  std::vector<float> ringAtPulse;
  bool pulsed = false;
  music.OnMusicEvent(kTrack).Add([&](const engine::MusicEvent& e) {
    if (e.HasTextPayload()) ++counts[e.GetTextValue()];
    if (e.GetTextValue() == "pulse") pulsed = true;
    ring = std::clamp(e.GetValueOfCurveAtTime(music.GetMusicSampleTime()) * 3.0f, 0.0f, 1.0f);
  });
  source.Play();
  // Two passes take 2 x 19.2 s / 1.25 = 30.72 s of clock: 1843.2 frames at 60 a second.
  for (int frame = 0; frame < 1844; ++frame) {
    pulsed = false;
    runner.RunFrame();
    if (pulsed) ringAtPulse.push_back(ring);
  }
  EXPECT_EQ(counts["trackEnd"], 2);
  EXPECT_EQ(counts["sync"], 2 * 8 + 1);
  EXPECT_EQ(counts["pulse"], 2 * 32 + 1);
  EXPECT_EQ(counts["pulseOff"], 2 * 32);
  EXPECT_EQ(std::count(ringAtPulse.begin(), ringAtPulse.end(), 1.0f),
            static_cast<long>(ringAtPulse.size()));
  EXPECT_NEAR(music.GetMusicBeatTime(), 1.25 * (1844.0 / 60.0) * (100.0 / 60.0) - 64.0, 0.01);
}

}  // namespace
}  // namespace lumora::platform

/*
 * Renders voices through the engine into outputs that record every block, then compares the
 * samples with values worked out by hand. Most formats run at 1000 Hz, so one frame is one
 * millisecond and a step of 0.01 s should yield 10 frames. A test sets an output, fills the voice
 * list and steps the engine, which both advances the voices and submits the mix. Tests that loop
 * over cases build an engine and output for each case, so neither a leftover fraction of a frame
 * nor old samples reach the next one.
 */
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/decibels.h"

namespace lumora::engine {
namespace {

using test::RecordingOutput;

// A ramp 0, 1/n, 2/n, ... so each output sample tells which clip frame it came from.
std::unique_ptr<AudioClip> Ramp(int frames, int frequency, int channels = 1) {
  return test::MakeClip("ramp", channels, frequency, frames, [frames](int f, int c) {
    // Channels after the first carry the ramp negated, so a mixed-up channel shows as a wrong
    // sign.
    return (c == 0 ? 1.0f : -1.0f) * static_cast<float>(f) / static_cast<float>(frames);
  });
}

// Shared engine with one mono and one stereo recorder. The engine gets plain pointers to the
// recorders, which are declared before it and so outlive it. The voice list points at locals of
// the test body, so it must not be stepped once that body has returned.
struct EngineFixture : ::testing::Test {
  RecordingOutput mono{{1000, 1}};
  RecordingOutput stereo{{1000, 2}};
  AudioEngine engine;
  std::vector<AudioVoice*> voices;

  void Step(double seconds, int times = 1) {
    for (int i = 0; i < times; ++i) engine.Step(seconds, voices);
  }
};

TEST_F(EngineFixture, EachStepRendersTheFramesItsTimeCovers) {
  engine.SetOutput(&mono);
  // 1000 Hz at 1/60 s is 16.67 frames a step: the remainder carries over.
  Step(1.0 / 60.0, 60);
  ASSERT_EQ(mono.blocks.size(), 60u);
  // The running total is 16.67, 33.33, then 50 frames; cutting it to whole frames at 16, 33 and 50
  // gives blocks of 16, 17 and 17.
  EXPECT_EQ(mono.blocks[0].size(), 16u);
  EXPECT_EQ(mono.blocks[1].size(), 17u);
  EXPECT_EQ(mono.blocks[2].size(), 17u);
  EXPECT_EQ(mono.samples.size(), 1000u);
}

TEST_F(EngineFixture, RendersTheClipAtItsRateAndPitch) {
  struct Case {
    float pitch;
    int clipRate;
    float expectedStep;  // clip frames per output frame, as a fraction of the ramp
  };
  // A 500 Hz clip on a 1000 Hz output moves half a clip frame per output frame, the same way pitch
  // 2 moves two.
  const Case cases[] = {{1.0f, 1000, 1.0f}, {2.0f, 1000, 2.0f}, {1.0f, 500, 0.5f}};
  for (const auto& c : cases) {
    RecordingOutput out{{1000, 1}};
    AudioEngine e;
    e.SetOutput(&out);
    auto clip = Ramp(100, c.clipRate);
    AudioVoice v;
    v.clip = clip.get();
    v.pitch = c.pitch;
    v.Play();
    std::vector<AudioVoice*> vs{&v};
    e.Step(0.02, vs);
    ASSERT_EQ(out.samples.size(), 20u);
    for (int i = 0; i < 20; ++i) {
      // At half a step, odd output frames fall between two clip frames: frame 1 must read 0.005,
      // midway between 0 and 0.01. The tolerance is tight enough that picking the nearest clip
      // frame would fail.
      EXPECT_NEAR(out.samples[i], c.expectedStep * i / 100.0f, 1e-5f)
          << "pitch " << c.pitch << " rate " << c.clipRate << " frame " << i;
    }
    // Voice time is in seconds of the clip, so pitch scales it but the clip's sample rate does
    // not: 0.04 s at pitch 2, 0.02 s in both other cases.
    EXPECT_NEAR(v.time(), 0.02 * c.pitch, 1e-9);
  }
}

TEST_F(EngineFixture, NonLoopingClipEndsInsideABlockAndFallsSilent) {
  engine.SetOutput(&mono);
  auto clip = test::MakeConstant("blip", 0.01, 0.5f, 1000);  // 10 frames
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  voices = {&v};
  // The step asks for 16 frames and the clip has 10. The block keeps its full length, with the
  // last six frames zero.
  Step(0.016);
  EXPECT_FALSE(v.isPlaying());
  ASSERT_EQ(mono.samples.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const float expected = i < 10 ? 0.5f : 0.0f;
    EXPECT_NEAR(mono.samples[i], expected, 1e-6f) << i;
  }
}

TEST_F(EngineFixture, VoicesSumThroughGroupsListenerAndVolume) {
  engine.SetOutput(&mono);
  AudioMixerGroup master, sfx;
  sfx.parent = &master;
  // Half gain expressed in decibels, about -6.02. The parent group stays at its default level and
  // leaves the signal unchanged.
  sfx.SetVolumeDecibels(LinearToDecibels(0.5f));
  auto a = test::MakeConstant("a", 1.0, 0.4f, 1000);
  auto b = test::MakeConstant("b", 1.0, 0.2f, 1000);
  AudioVoice va, vb, muted;
  va.clip = a.get();
  va.output = &sfx;  // 0.4 * 0.5
  vb.clip = b.get();
  vb.volume = 0.5f;  // 0.2 * 0.5
  muted.clip = a.get();
  muted.mute = true;
  for (AudioVoice* v : {&va, &vb, &muted}) v->Play();
  // A one-shot is scaled by its own volume and by that of the voice it plays on, but not by the
  // group of another voice.
  vb.PlayOneShot(a.get(), 0.5f);  // 0.4 * 0.5 * 0.5
  voices = {&va, &vb, &muted};
  engine.volume = 0.5f;
  Step(0.01);
  ASSERT_EQ(mono.samples.size(), 10u);
  // The three audible parts add up to 0.4 and the engine volume halves that to 0.2. The muted
  // voice is playing too, yet adds nothing.
  for (float s : mono.samples) EXPECT_NEAR(s, 0.5f * (0.2f + 0.1f + 0.1f), 1e-5f);
}

TEST_F(EngineFixture, DestroyedGroupRoutesStraightToTheListener) {
  engine.SetOutput(&mono);
  auto clip = test::MakeConstant("a", 1.0, 0.4f, 1000);
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  voices = {&v};
  {
    // The group lives only in this inner scope, so it is destroyed while the voice still has it as
    // its output.
    AudioMixerGroup gone;
    gone.SetVolumeDecibels(-144.0f);
    v.output = &gone;
    Step(0.005);
  }
  Step(0.005);
  // Two steps of five frames each: the first five pass through the group at -144 dB, which is
  // exact silence, and the last five arrive at the clip's own level.
  ASSERT_EQ(mono.samples.size(), 10u);
  EXPECT_EQ(mono.samples[0], 0.0f);
  EXPECT_NEAR(mono.samples[9], 0.4f, 1e-6f);
}

TEST_F(EngineFixture, ChannelLayoutsAreMapped) {
  auto monoClip = test::MakeConstant("m", 1.0, 0.3f, 1000);
  auto stereoClip = test::MakeClip("s", 2, 1000, 1000, [](int, int c) { return c ? 0.2f : 0.6f; });
  auto quadClip = test::MakeClip("q", 4, 1000, 1000, [](int, int c) { return 0.1f * (c + 1); });
  // The frame holds one expected value per output channel, in channel order.
  struct Case {
    const AudioClip* clip;
    int outChannels;
    std::vector<float> frame;
  };
  const Case cases[] = {
      {monoClip.get(), 2, {0.3f, 0.3f}},                // mono to every channel
      {stereoClip.get(), 1, {0.4f}},                    // down to the average
      {stereoClip.get(), 2, {0.6f, 0.2f}},              // one to one
      {quadClip.get(), 2, {0.1f, 0.2f}},                // the first channels
      {stereoClip.get(), 4, {0.6f, 0.2f, 0.0f, 0.0f}},  // extras stay silent
  };
  for (const auto& c : cases) {
    RecordingOutput out{{1000, c.outChannels}};
    AudioEngine e;
    e.SetOutput(&out);
    AudioVoice v;
    // The voice's clip field takes a non-const pointer, while the table keeps const ones.
    v.clip = const_cast<AudioClip*>(c.clip);
    v.Play();
    std::vector<AudioVoice*> vs{&v};
    // One millisecond at 1000 Hz is a single frame, so the sample count equals the channel count.
    e.Step(0.001, vs);
    ASSERT_EQ(out.samples.size(), c.frame.size()) << c.clip->name();
    for (std::size_t i = 0; i < c.frame.size(); ++i) {
      EXPECT_NEAR(out.samples[i], c.frame[i], 1e-6f) << c.clip->name() << " ch " << i;
    }
  }
}

TEST_F(EngineFixture, LoudSumsAreClippedToFullScale) {
  engine.SetOutput(&mono);
  auto clip = test::MakeConstant("loud", 1.0, 0.8f, 1000);
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  // The same clip sounds twice at once, so the sum would pass 1.0 without the limit.
  v.PlayOneShot(clip.get());
  voices = {&v};
  Step(0.005);
  for (float s : mono.samples) EXPECT_EQ(s, 1.0f);
}

TEST_F(EngineFixture, PausedOrInaudibleEngineSendsSilence) {
  engine.SetOutput(&stereo);
  auto clip = test::MakeConstant("a", 1.0, 0.5f, 1000);
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  voices = {&v};

  engine.paused = true;
  Step(0.1);
  EXPECT_EQ(v.time(), 0.0);  // held
  engine.paused = false;
  // Unlike pausing, an inaudible step moves the voices on and only the sound is withheld.
  engine.Step(0.1, voices, /*audible=*/false);
  EXPECT_NEAR(v.time(), 0.1, 1e-9);  // time runs without a listener

  // Two steps of 100 frames in two channels make 400 samples: the device is fed zeros in both
  // states rather than left without data.
  ASSERT_EQ(stereo.samples.size(), 400u);
  for (float s : stereo.samples) EXPECT_EQ(s, 0.0f);
}

TEST_F(EngineFixture, RecordersHearTheMixWithOrWithoutADevice) {
  auto clip = test::MakeConstant("a", 1.0, 0.5f, 1000);
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  voices = {&v};
  std::vector<float> heard;
  AudioFormat heardFormat{};
  // With no output set, this format decides the rate and channel count of the blocks passed to
  // recorders.
  engine.headlessFormat = {1000, 1};
  const EventToken tap =
      engine.OnRendered.Add([&](std::span<const float> block, const AudioFormat& f) {
        heard.insert(heard.end(), block.begin(), block.end());
        heardFormat = f;
      });
  Step(0.01);
  ASSERT_EQ(heard.size(), 10u);
  EXPECT_EQ(heardFormat.channels, 1);
  EXPECT_EQ(heard.back(), 0.5f);

  // Once an output is set its format takes over, so the tap now gets the very block the device
  // gets, in stereo.
  engine.SetOutput(&stereo);
  heard.clear();
  Step(0.01);
  EXPECT_EQ(heard, stereo.samples);
  EXPECT_EQ(heardFormat.channels, 2);

  // With neither tap nor device left, the step still has to move the voice: three steps of 0.01 s
  // make 0.03 s.
  engine.OnRendered.Remove(tap);
  engine.SetOutput(nullptr);
  Step(0.01);
  EXPECT_NEAR(v.time(), 0.03, 1e-9);
}

TEST_F(EngineFixture, HeadlessStepAdvancesByTheClock) {
  auto clip = test::MakeConstant("a", 1.0);
  AudioVoice v;
  v.clip = clip.get();
  v.Play();
  voices = {&v};
  Step(1.0 / 60.0, 30);
  // A step of 1/60 s is 133.33 frames at the clip's 8 kHz. The tolerance of 1e-9 leaves no room
  // for rounding each step to whole frames.
  EXPECT_NEAR(v.time(), 0.5, 1e-9);
  engine.paused = true;
  Step(1.0 / 60.0, 30);
  EXPECT_NEAR(v.time(), 0.5, 1e-9);
  // Bad steps are ignored.
  engine.paused = false;
  Step(-1.0);
  Step(std::nan(""));
  EXPECT_NEAR(v.time(), 0.5, 1e-9);
}

}  // namespace
}  // namespace lumora::engine

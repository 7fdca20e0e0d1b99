/*
 * Covers the playback state of a single voice without an engine or output: its position, pausing,
 * looping, pitch and one-shots. Time moves only through Advance, called in steps of 1/60 s, so
 * each expected position is a step count times the pitch, wrapped or clamped to the clip. The clip
 * and the one-shots are tracked separately, but either kind makes the voice count as playing.
 */
#include "engine/audio/audio_voice.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_test_support.h"

namespace lumora::engine {
namespace {

constexpr double kDt = 1.0 / 60.0;

void Advance(AudioVoice& v, int frames) {
  for (int i = 0; i < frames; ++i) v.Advance(kDt);
}

// The voice is declared after the clips and so is destroyed before them.
struct VoiceFixture : ::testing::Test {
  // 0.25 s at 8 kHz: 15 steps of 1/60 s.
  std::unique_ptr<AudioClip> quarter = test::MakeConstant("quarter", 0.25);
  std::unique_ptr<AudioClip> second = test::MakeConstant("second", 1.0);
  AudioVoice voice;
};

TEST_F(VoiceFixture, NonLoopingClipEndsAtItsLengthAndRewinds) {
  voice.clip = quarter.get();
  voice.Play();
  // Fourteen steps reach 0.233 s and two more pass the 0.25 s end, which avoids depending on
  // rounding at step 15.
  Advance(voice, 14);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_NEAR(voice.time(), 14 * kDt, 1e-9);
  Advance(voice, 2);
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.time(), 0.0);
}

TEST_F(VoiceFixture, LoopingClipWrapsAround) {
  voice.clip = quarter.get();
  voice.loop = true;
  voice.Play();
  Advance(voice, 21);  // 0.35 s
  EXPECT_TRUE(voice.isPlaying());
  // 0.35 s less one pass of 0.25 s leaves 0.1 s, or 800 samples at 8 kHz. The tolerance of one
  // sample allows for a position just under 0.1 s being cut to 799.
  EXPECT_NEAR(voice.time(), 0.1, 1e-6);
  EXPECT_NEAR(static_cast<double>(voice.timeSamples()), 800.0, 1.0);
}

TEST_F(VoiceFixture, PlayStartsFromTheTimeSetAndRestartsWhilePlaying) {
  voice.clip = second.get();
  // A time set before Play is kept as the starting point.
  voice.SetTime(0.5);
  voice.Play();
  Advance(voice, 6);
  EXPECT_NEAR(voice.time(), 0.6, 1e-6);
  // Play on a voice that is already playing goes back to 0, not to the 0.5 s set earlier.
  voice.Play();
  EXPECT_EQ(voice.time(), 0.0);
}

TEST_F(VoiceFixture, PauseHoldsAndUnpauseOrPlayContinues) {
  voice.clip = second.get();
  voice.Play();
  Advance(voice, 6);
  voice.Pause();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_TRUE(voice.isPaused());
  Advance(voice, 30);
  EXPECT_NEAR(voice.time(), 0.1, 1e-6);
  voice.UnPause();
  Advance(voice, 6);
  EXPECT_NEAR(voice.time(), 0.2, 1e-6);
  voice.Pause();
  voice.Play();  // resumes rather than restarting
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_NEAR(voice.time(), 0.2, 1e-6);
}

TEST_F(VoiceFixture, StopRewindsAndSilencesOneShots) {
  voice.clip = second.get();
  voice.Play();
  voice.PlayOneShot(quarter.get());
  Advance(voice, 6);
  voice.Stop();
  // After six steps the one-shot still had 0.15 s to run, so this would be true if Stop ended only
  // the clip.
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.time(), 0.0);
}

TEST_F(VoiceFixture, PitchScalesTheRateAndIsClamped) {
  struct Case {
    float pitch;
    double time;  // into a looping 1 s clip after 0.25 s of clock
  };
  // Pitch 10 is held at 3, giving 3 x 0.25 = 0.75 s. A negative pitch is held at 0: the position
  // stays put, but the voice still counts as playing.
  const Case cases[] = {
      {1.0f, 0.25}, {2.0f, 0.5}, {0.5f, 0.125}, {10.0f, 0.75},  // held at 3
      {-1.0f, 0.0},                                             // no reverse playback: holds still
  };
  for (const auto& c : cases) {
    AudioVoice v;
    v.clip = second.get();
    v.loop = true;
    v.pitch = c.pitch;
    v.Play();
    Advance(v, 15);
    EXPECT_NEAR(v.time(), c.time, 1e-6) << "pitch " << c.pitch;
    EXPECT_TRUE(v.isPlaying());
  }
}

TEST_F(VoiceFixture, OneShotsOverlapWithoutTouchingTheClip) {
  voice.PlayOneShot(quarter.get());
  voice.PlayOneShot(second.get(), 0.5f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_EQ(voice.clip, nullptr);
  // Sixteen steps are 0.267 s, past the end of the short clip; the 45 after them bring the total
  // to 1.017 s, past the long one.
  Advance(voice, 16);
  EXPECT_TRUE(voice.isPlaying());  // the long one is still going
  Advance(voice, 45);
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceFixture, ChangingTheClipStopsAndRewinds) {
  voice.clip = second.get();
  voice.Play();
  Advance(voice, 6);
  // Assigning the field is enough to end playback. The old position of 0.1 s would also fit in the
  // new clip, so the zero comes from a rewind, not from clamping.
  voice.clip = quarter.get();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.time(), 0.0);
  voice.Play();
  EXPECT_TRUE(voice.isPlaying());
}

TEST_F(VoiceFixture, DestroyedClipStopsPlayback) {
  auto doomed = test::MakeConstant("doomed", 1.0);
  voice.clip = doomed.get();
  voice.Play();
  voice.PlayOneShot(doomed.get());
  doomed.reset();
  // Checked before any Advance: a destroyed clip already counts as not playing when asked.
  EXPECT_FALSE(voice.isPlaying());
  Advance(voice, 2);
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.time(), 0.0);
}

TEST_F(VoiceFixture, MutedVoiceKeepsTime) {
  voice.clip = second.get();
  voice.mute = true;
  voice.Play();
  Advance(voice, 30);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_NEAR(voice.time(), 0.5, 1e-6);
}

TEST_F(VoiceFixture, TimeIsClampedIntoTheClipAndIgnoredWithoutOne) {
  // Without a clip there is no length to clamp to, so the request is dropped.
  voice.SetTime(3.0);
  EXPECT_EQ(voice.time(), 0.0);
  voice.clip = quarter.get();
  voice.SetTime(-1.0);
  EXPECT_EQ(voice.time(), 0.0);
  voice.SetTimeSamples(5000);
  // The limit is the clip's length, 0.25 s x 8000 = 2000 samples, not the last sample's index.
  EXPECT_EQ(voice.timeSamples(), 2000);
  // Set at the very end, a non-looping clip ends on its next step.
  voice.Play();
  voice.Advance(kDt);
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(VoiceFixture, PlayWithoutClipDoesNothing) {
  voice.Play();
  EXPECT_FALSE(voice.isPlaying());
  voice.Pause();
  // A voice that is not playing cannot become paused, so no later call finds something to resume.
  EXPECT_FALSE(voice.isPaused());
}

}  // namespace
}  // namespace lumora::engine

/*
 * Exercises the audio source component inside a running world, where each frame of the runner
 * moves the clock by 1/60 s. Sources register with the world's audio system, which advances them
 * and sends the mix to whatever output service is provided. Enabling, disabling, pausing and
 * destroying are done through the world, so these tests cover the wiring between component,
 * system, listener and tweens rather than the playback rules alone.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/audio_tweens.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/tween/tween_engine.h"

namespace lumora::engine {
namespace {

// The members initialize in the order they are declared: world comes from runner and object from
// world, so that order has to stay.
struct SourceFixture : ::testing::Test {
  FrameRunner runner;
  World& world = runner.world();
  // 0.25 s: 15 frames of 1/60 s.
  std::unique_ptr<AudioClip> quarter = test::MakeConstant("quarter", 0.25, 0.5f, 1000);
  SceneObject& object = world.CreateObject("Speaker");

  // The flags are set after the component has been added and while it has no clip. A test of play
  // on awake therefore sets the clip and then toggles the component itself.
  AudioSource& AddSource(bool playOnAwake, bool loop = false) {
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = playOnAwake;
    source.loop = loop;
    return source;
  }
};

TEST_F(SourceFixture, NonLoopingClipEndsAtItsLengthOnTheClock) {
  AudioSource& source = AddSource(false);
  source.clip = quarter.get();
  source.Play();
  // The clip ends at frame 15. Checking after 14 and after 16 frames keeps rounding at the exact
  // end out of the result.
  runner.RunFrames(14);
  EXPECT_TRUE(source.isPlaying());
  runner.RunFrames(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
}

TEST_F(SourceFixture, PlayOnAwakeStartsOnEveryEnable) {
  AudioSource& source = AddSource(false, true);
  source.clip = quarter.get();
  source.playOnAwake = true;
  // Playback here comes from the enable alone; Play is not called.
  source.SetEnabled(false);
  source.SetEnabled(true);
  EXPECT_TRUE(source.isPlaying());
  runner.RunFrames(6);
  EXPECT_NEAR(source.time(), 0.1, 1e-6);
}

TEST_F(SourceFixture, DisablingOrDeactivatingStopsTheSound) {
  AudioSource& source = AddSource(false, true);
  source.clip = quarter.get();
  source.Play();
  runner.RunFrames(3);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
  // A disabled source also leaves the system's list, so it is no longer advanced.
  EXPECT_TRUE(world.Global<AudioSystem>().sources().empty());

  source.SetEnabled(true);
  source.Play();
  // Here the component itself stays enabled; deactivating its object is enough to stop it.
  object.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, DisabledSourceRefusesToPlay) {
  AudioSource& source = AddSource(false);
  source.clip = quarter.get();
  source.SetEnabled(false);
  LogCapture logs(world.log());
  source.Play();
  source.PlayOneShot(quarter.get());
  EXPECT_FALSE(source.isPlaying());
  // One warning for each refused call, Play and PlayOneShot alike.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(
      logs.Contains(LogLevel::Warning, "AudioSource on 'Speaker' is disabled and cannot play"));
}

TEST_F(SourceFixture, PlaybackFollowsRealTimeNotTimeScale) {
  AudioSource& source = AddSource(false, true);
  source.clip = quarter.get();
  source.Play();
  // A time scale of zero freezes scaled time, yet six frames still move the clip by 0.1 s.
  world.SetTimeScale(0.0f);
  runner.RunFrames(6);
  EXPECT_NEAR(source.time(), 0.1, 1e-6);

  // The audio system's own pause does hold the position, so it stays at 0.1 s.
  world.Global<AudioSystem>().SetPaused(true);
  runner.RunFrames(6);
  EXPECT_NEAR(source.time(), 0.1, 1e-6);
}

TEST_F(SourceFixture, TheOutputFormatIsTheDevicesOrTheDefault) {
  AudioSystem& audio = world.Global<AudioSystem>();
  EXPECT_EQ(audio.outputFormat().sampleRate, 48000);
  EXPECT_EQ(audio.outputFormat().channels, 2);
  ProvideService<AudioOutput>(world,
                              std::make_shared<test::RecordingOutput>(AudioFormat{22050, 1}));
  // The format follows the service at once, without a frame being run.
  EXPECT_EQ(audio.outputFormat().sampleRate, 22050);
  EXPECT_EQ(audio.outputFormat().channels, 1);
}

TEST_F(SourceFixture, OutputServiceHearsSourcesOnlyThroughAListener) {
  // At 1200 Hz a frame of 1/60 s is exactly 20 samples. The test shares ownership of the device so
  // it can read what was recorded.
  auto device = std::make_shared<test::RecordingOutput>(AudioFormat{1200, 1});
  ProvideService<AudioOutput>(world, device);
  AudioSource& source = AddSource(false, true);
  source.clip = quarter.get();
  source.Play();

  runner.RunFrame();
  ASSERT_EQ(device->samples.size(), 20u);
  EXPECT_EQ(device->samples.back(), 0.0f);  // nobody listens

  auto& listener = world.CreateObject("Camera").AddComponent<AudioListener>();
  world.Global<AudioSystem>().SetVolume(0.5f);
  runner.RunFrame();
  ASSERT_EQ(device->samples.size(), 40u);
  // The clip's level of 0.5 times the system volume of 0.5.
  EXPECT_NEAR(device->samples.back(), 0.25f, 1e-6f);

  listener.SetEnabled(false);
  runner.RunFrame();
  EXPECT_EQ(device->samples.back(), 0.0f);
  // Three frames make 0.05 s, including the two nobody heard: the position does not wait for a
  // listener.
  EXPECT_NEAR(source.time(), 0.05, 1e-6);
}

TEST_F(SourceFixture, VolumeFadesOnTheTweenEngineAndStopsWithItsTarget) {
  AudioSource& source = AddSource(false);
  DoFade(source, 0.0f, 0.5f).SetEase(Ease::Linear);
  // Halfway through a linear fade of 30 frames from full volume to zero.
  runner.RunFrames(15);
  EXPECT_NEAR(source.volume, 0.5f, 1e-5f);
  auto& tweens = world.Global<TweenEngine>();
  EXPECT_TRUE(tweens.IsTweening(&source));
  // Kill reports how many tweens it ended and leaves the volume where the fade had brought it.
  EXPECT_EQ(tweens.Kill(&source), 1);
  runner.RunFrames(15);
  EXPECT_NEAR(source.volume, 0.5f, 1e-5f);

  bool completed = false;
  DoFade(source, 1.0f, 0.5f).OnComplete([&] { completed = true; });
  // Destroying the object takes the tween's target away. The 40 frames that follow outlast the 30
  // the fade needs, so a tween still alive would have completed.
  world.Destroy(object);
  runner.RunFrames(40);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace lumora::engine

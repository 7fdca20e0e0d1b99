/*
 * Exercises the AudioManager on a scene wired up in code, with time advanced frame by frame at 60
 * frames a second. Idle players wait in sourcePool, are taken out to play, and come back with
 * their clip cleared once they finish or have faded out. One-shot effects instead share sfxSource,
 * which never enters the pool. Music is tracked by activeMusicSource, and the position of stopped
 * music is kept per clip name in lastPlayTimes. Many checks therefore compare the pool's size with
 * the number of playing sources, and the frame counts sit just before or after a fade, delay or
 * clip end.
 */
#include "src/framework/audio_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "src/framework/managers.h"

namespace lumora {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;

constexpr float kFade = 0.5f;  // 30 frames

// The runner comes first because the references below it are taken from it during initialisation.
// Several tests play sounds before any frame has run, so the manager has to cope with that.
struct AudioManagerFixture : ::testing::Test {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::AssetDatabase& assets = world.assets();
  engine::AudioMixer& mixer = assets.Create<engine::AudioMixer>("Main");
  engine::AudioMixerGroup& master = assets.Create<engine::AudioMixerGroup>("Master");
  engine::AudioMixerGroup& sfx = assets.Create<engine::AudioMixerGroup>("SFX");
  engine::AudioMixerGroup& music = assets.Create<engine::AudioMixerGroup>("Music");
  FloatData& fadeSpeed = assets.Create<FloatData>("fade");
  AudioManager* manager = nullptr;

  void SetUp() override {
    sfx.parent = &master;
    music.parent = &master;
    mixer.master = &master;
    // Exposed under the manager's own constants, which the level test also uses to read the
    // decibels straight from the mixer.
    mixer.ExposeVolume(AudioManager::MASTER_VOLUME_NAME, master);
    mixer.ExposeVolume(AudioManager::SFX_VOLUME_NAME, sfx);
    mixer.ExposeVolume(AudioManager::MUSIC_VOLUME_NAME, music);
    fadeSpeed.Value = kFade;
    world.CreateObject("Main Camera").AddComponent<engine::AudioListener>();
    // The object is already active here, so the component exists before its mixer, groups and fade
    // time are assigned. They must all be set before the first frame or the first sound.
    manager = &world.CreateObject("AudioManager").AddComponent<AudioManager>();
    manager->audioMixer = &mixer;
    manager->sfxGroup = &sfx;
    manager->musicGroup = &music;
    manager->fadeSpeed = &fadeSpeed;
  }

  // A silent clip of `seconds` at 1 kHz, loaded as an asset.
  AudioClip& Clip(const std::string& name, double seconds) {
    auto clip = std::make_unique<AudioClip>(
        name, 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000)));
    // The downcast holds because Add hands back the asset it was given, which is an AudioClip.
    return static_cast<AudioClip&>(*assets.Add(std::move(clip)));
  }
  // A null clip gives a sound that exists but has nothing to play. Value and DefaultValue are both
  // set, so the clip is the same before and after a reset.
  AudioData& Sound(AudioClip* clip, float volume = 1.0f, float delay = 0.0f) {
    AudioData& data = assets.Create<AudioData>(clip ? clip->name() : "silence");
    data.DefaultValue = data.Value = clip;
    data.Volume = volume;
    data.Delay = delay;
    return data;
  }

  // Lists names in child order, which lets tests check the order in which the players were made.
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    const engine::SceneObject& o = manager->sceneObject();
    for (std::size_t i = 0; i < o.childCount(); ++i) names.push_back(o.GetChild(i)->name());
    return names;
  }
  // Counts the shared effects player as well as the pooled ones, as they are all children of the
  // manager.
  std::size_t Playing() const {
    std::size_t n = 0;
    for (auto* s : manager->sceneObject().GetComponentsInChildren<AudioSource>()) {
      n += s->isPlaying() ? 1 : 0;
    }
    return n;
  }
};

TEST_F(AudioManagerFixture, SetUpCreatesTheEffectsPlayerAndThePoolOnce) {
  runner.RunFrame();  // started without a registry
  // The manager has already set itself up by now, so this second call must leave the children and
  // the pool as they are.
  manager->Init();
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"AudioSource SFX", "AudioSource (0)",
                                                    "AudioSource (1)", "AudioSource (2)"}));
  EXPECT_EQ(manager->sourcePool.size(), 3u);
  ASSERT_TRUE(manager->sfxSource);
  EXPECT_EQ(manager->sfxSource->output, &sfx);
  EXPECT_FALSE(manager->sfxSource->playOnAwake);
  EXPECT_EQ(&manager->sceneObject().scene(), &world.persistentScene());
}

TEST(AudioManagerRegistry, TheRegistrySetsTheManagerUpWhenItWakes) {
  engine::FrameRunner runner;
  engine::SceneObject& registry = runner.world().CreateObject("Managers");
  // Held inactive so that the pool size and the Managers component are in place before anything
  // wakes.
  registry.SetActive(false);
  auto& manager =
      runner.world().CreateObject("AudioManager", &registry).AddComponent<AudioManager>();
  manager.audioSourceCacheSize = 2;
  registry.AddComponent<Managers>();
  registry.SetActive(true);
  // The pool is full with no frame run, so waking the registry did the work. The later frames
  // start the manager itself and must not fill the pool again.
  EXPECT_EQ(manager.sourcePool.size(), 2u);
  runner.RunFrames(2);
  EXPECT_EQ(manager.sourcePool.size(), 2u);
  // The effects player plus two pooled players.
  EXPECT_EQ(manager.sceneObject().childCount(), 3u);
}

// Four overlapping plays against a pool of three: three players come from the pool and the fourth
// is created. Afterwards that extra player joins the pool too, which then holds four.
TEST_F(AudioManagerFixture, OverlappingReleasedEffectsGrowThePoolAndAllReturn) {
  AudioData& click = Sound(&Clip("click", 0.25), 0.8f);
  for (int i = 0; i < 4; ++i) manager->PlaySFXAndRelease(&click);

  EXPECT_TRUE(manager->sourcePool.empty());
  EXPECT_EQ(Playing(), 4u);
  EXPECT_EQ(ChildNames().back(), "AudioSource");  // the fourth player, made on demand
  for (auto* s : manager->sceneObject().GetComponentsInChildren<AudioSource>()) {
    // The shared effects player takes no part in released effects, so the settings checked here do
    // not apply to it.
    if (s == manager->sfxSource.Get()) continue;
    EXPECT_EQ(s->output, &sfx);
    EXPECT_FLOAT_EQ(s->volume, 0.8f);
    EXPECT_FALSE(s->loop);
  }

  // A clip of 0.25 s lasts 15 frames; the two extra frames let the manager see the end and take
  // the players back.
  runner.RunFor(0.25);
  runner.RunFrames(2);
  EXPECT_EQ(Playing(), 0u);
  ASSERT_EQ(manager->sourcePool.size(), 4u);
  for (const auto& s : manager->sourcePool) EXPECT_EQ(s->clip, nullptr);
  EXPECT_EQ(ChildNames().size(), 5u);  // nothing more was created
}

// Plays A for 1 s, switches to B for 1 s and returns to A, checking the stored positions and the
// fades on the way.
TEST_F(AudioManagerFixture, MusicResumesWhereItWasStoppedFadingInFromSilence) {
  AudioClip& clipA = Clip("A", 10.0);
  AudioData& a = Sound(&clipA, 0.6f);
  AudioData& b = Sound(&Clip("B", 10.0), 0.9f);

  manager->PlayMusic(&a);
  Ref<AudioSource> first = manager->activeMusicSource;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->loop);
  EXPECT_EQ(first->output, &music);
  EXPECT_EQ(first->volume, 0.0f);
  runner.RunFrames(15);  // half the fade: in-out quadratic is at one half
  // Half of the authored volume: 0.6 * 0.5 = 0.3.
  EXPECT_NEAR(first->volume, 0.3f, 1e-4f);
  runner.RunFrames(45);  // 1 s in
  EXPECT_NEAR(first->volume, 0.6f, 1e-6f);

  manager->PlayMusic(&b);
  ASSERT_EQ(manager->lastPlayTimes.count("A"), 1u);
  // The 15 and 45 frames above make 60, which is 1 s into the clip.
  EXPECT_NEAR(manager->lastPlayTimes["A"], 1.0, 1e-6);
  Ref<AudioSource> second = manager->activeMusicSource;
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->isPlaying());  // fading out on its own player
  // The fade-out takes 30 frames, and one more lets the player stop and return to the pool.
  runner.RunFrames(31);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(first->clip, nullptr);
  EXPECT_EQ(manager->sourcePool.back(), first);

  runner.RunFrames(29);  // B has played 1 s
  manager->PlayMusic(&a);
  Ref<AudioSource> third = manager->activeMusicSource;
  EXPECT_EQ(third->clip, &clipA);
  // A resumes from the 1.0 s noted when it was switched away, not from the later point its old
  // player reached while fading out.
  EXPECT_NEAR(third->time(), 1.0, 1e-6);
  EXPECT_EQ(third->volume, 0.0f);
  EXPECT_NEAR(manager->lastPlayTimes["B"], 1.0, 1e-6);
  runner.RunFrames(30);
  EXPECT_NEAR(third->volume, 0.6f, 1e-6f);
  // The resumed 1.0 s plus 30 frames of 1/60 s.
  EXPECT_NEAR(third->time(), 1.5, 1e-6);
}

// The delay of 0.25 s is 15 frames. After 14 the clip already runs but is silent; after 14 + 32 =
// 46 the delay and the 30-frame fade are both over, with one frame to spare.
TEST_F(AudioManagerFixture, MusicWaitsForItsDelayBeforeFadingIn) {
  AudioData& a = Sound(&Clip("A", 10.0), 1.0f, 0.25f);
  manager->PlayMusic(&a);
  runner.RunFrames(14);
  EXPECT_TRUE(manager->activeMusicSource->isPlaying());
  EXPECT_EQ(manager->activeMusicSource->volume, 0.0f);
  runner.RunFrames(32);
  EXPECT_NEAR(manager->activeMusicSource->volume, 1.0f, 1e-6f);
}

TEST_F(AudioManagerFixture, MusicPitchAndVolumeActOnlyWhileMusicPlays) {
  EXPECT_EQ(manager->GetMusicPitch(), 0.0f);
  EXPECT_EQ(manager->GetMusicVolume(), 0.0f);
  // Ignored and not remembered: the music started below still has a pitch of 1.
  manager->SetMusicPitch(2.0f);  // nothing to act on

  manager->PlayMusic(&Sound(&Clip("A", 10.0)));
  EXPECT_EQ(manager->GetMusicPitch(), 1.0f);
  manager->SetMusicPitch(1.5f);
  EXPECT_EQ(manager->GetMusicPitch(), 1.5f);
  // Waits out the fade-in, which would otherwise still be driving the volume set next.
  runner.RunFrames(30);
  manager->SetMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(manager->GetMusicVolume(), 0.4f);

  // The active source is cleared at once, so the getters read 0 without waiting for the fade-out.
  manager->StopMusic();
  EXPECT_EQ(manager->GetMusicPitch(), 0.0f);
  EXPECT_EQ(manager->GetMusicVolume(), 0.0f);
}

TEST_F(AudioManagerFixture, StopLoopingFadesEveryPlayerOfThatClipBackToThePool) {
  AudioData& hum = Sound(&Clip("hum", 0.5), 0.5f);
  AudioData& wind = Sound(&Clip("wind", 0.5), 0.5f);
  std::vector<AudioSource*> started;
  // The callback receives each player as it starts. It has run by the time PlayLoopingSFX returns,
  // since the three entries are checked without a frame in between.
  auto record = [&](AudioSource& s) { started.push_back(&s); };
  manager->PlayLoopingSFX(&hum, record);
  manager->PlayLoopingSFX(&hum, record);
  manager->PlayLoopingSFX(&wind, record);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_TRUE(started[0]->loop);
  EXPECT_TRUE(started[0]->isPlaying());

  runner.RunFrames(40);  // past the clip's length: still looping
  EXPECT_EQ(Playing(), 3u);

  manager->StopLoopingSFX(&hum);
  runner.RunFrames(15);
  // Half-way through the 30-frame fade the volume is 0.5 * 0.5 = 0.25, and both hum players are
  // still sounding.
  EXPECT_NEAR(started[0]->volume, 0.25f, 1e-4f);
  EXPECT_EQ(Playing(), 3u);
  // 15 + 17 = 32 frames, two more than the fade needs.
  runner.RunFrames(17);
  EXPECT_EQ(Playing(), 1u);
  EXPECT_TRUE(started[2]->isPlaying());
  // All three pooled players were in use; the two that played hum are back and the one playing
  // wind is still out.
  EXPECT_EQ(manager->sourcePool.size(), 2u);
  for (const auto& s : manager->sourcePool) EXPECT_EQ(s->clip, nullptr);
}

TEST_F(AudioManagerFixture, OneShotEffectsPlayOnTheSharedPlayerAfterTheirDelay) {
  AudioData& now = Sound(&Clip("now", 0.25), 0.7f);
  AudioData& later = Sound(&Clip("later", 0.25), 0.7f, 0.5f);
  manager->PlaySFX(&now);
  EXPECT_TRUE(manager->sfxSource->isPlaying());
  EXPECT_EQ(manager->sfxSource->clip, nullptr);  // one-shots leave the clip alone
  // The clip lasts 15 frames, so by the 16th the player has stopped.
  runner.RunFrames(16);
  EXPECT_FALSE(manager->sfxSource->isPlaying());

  manager->PlaySFX(&later);
  // The delay of 0.5 s is 30 frames: 29 are still too early, and 31 are enough.
  runner.RunFrames(29);
  EXPECT_FALSE(manager->sfxSource->isPlaying());
  runner.RunFrames(2);
  EXPECT_TRUE(manager->sfxSource->isPlaying());
  // Shared one-shots take nothing from the pool, so all three players are still there.
  EXPECT_EQ(manager->sourcePool.size(), 3u);
}

TEST_F(AudioManagerFixture, SoundsWithoutAClipAreIgnored) {
  AudioData& empty = Sound(nullptr);
  manager->PlayMusic(&empty);
  manager->PlaySFX(&empty);
  manager->PlaySFXAndRelease(&empty);
  manager->PlayLoopingSFX(&empty, [](AudioSource&) { FAIL() << "no player for no clip"; });
  // Idle players have a null clip too, so a stop that matched on null would pick them up. The pool
  // count of 3 below rules out any being returned twice.
  manager->StopLoopingSFX(&empty);
  manager->PlayMusic(nullptr);
  // Gives anything wrongly scheduled the chance to show itself.
  runner.RunFrames(2);
  EXPECT_FALSE(manager->activeMusicSource);
  EXPECT_EQ(Playing(), 0u);
  EXPECT_EQ(manager->sourcePool.size(), 3u);
}

// The manager converts by 20 * log10(level), so 0.5 gives -6.0206 dB and 0.1 gives -20 dB. Zero
// has no logarithm and is held at -144 dB, which reads back as 0 within the tolerance.
TEST_F(AudioManagerFixture, LevelsAreLinearOverTheMixersDecibels) {
  struct Case {
    const char* parameter;
    float linear;
    float decibels;
  };
  const Case cases[] = {
      {AudioManager::MUSIC_VOLUME_NAME, 0.0f, -144.0f},
      {AudioManager::MUSIC_VOLUME_NAME, 1.0f, 0.0f},
      {AudioManager::SFX_VOLUME_NAME, 0.5f, -6.0206f},
      {AudioManager::MASTER_VOLUME_NAME, 0.1f, -20.0f},
  };
  for (const auto& c : cases) {
    const std::string p = c.parameter;
    if (p == AudioManager::MUSIC_VOLUME_NAME) manager->MusicVolume(c.linear);
    if (p == AudioManager::SFX_VOLUME_NAME) manager->SFXVolume(c.linear);
    if (p == AudioManager::MASTER_VOLUME_NAME) manager->MasterVolume(c.linear);
    // Starts at a value no case expects, so a lookup that left it untouched would fail the
    // comparison.
    float db = 1.0f;
    ASSERT_TRUE(mixer.GetFloat(p, db));
    EXPECT_NEAR(db, c.decibels, 1e-3f) << p << " " << c.linear;
    const float back = p == AudioManager::MUSIC_VOLUME_NAME ? manager->MusicVolume()
                       : p == AudioManager::SFX_VOLUME_NAME ? manager->SFXVolume()
                                                            : manager->MasterVolume();
    EXPECT_NEAR(back, c.linear, 1e-5f) << p;
  }
  // The second case set music to 1, and the later changes to the effects and master levels have
  // not altered it.
  EXPECT_EQ(manager->MusicVolume(), 1.0f);
}

// A level of -1 means there is no mixer to ask, which keeps it apart from 0 for silence. Setting a
// level is then ignored, and a sound still plays without an output group.
TEST_F(AudioManagerFixture, WithoutAMixerLevelsReadMinusOneAndSoundsStillPlay) {
  manager->audioMixer = nullptr;
  manager->sfxGroup = nullptr;
  EXPECT_EQ(manager->MasterVolume(), -1.0f);
  EXPECT_EQ(manager->SFXVolume(), -1.0f);
  manager->MusicVolume(0.5f);
  EXPECT_EQ(manager->MusicVolume(), -1.0f);
  EXPECT_EQ(manager->AudioMixer(), nullptr);

  manager->PlaySFXAndRelease(&Sound(&Clip("click", 0.25)));
  EXPECT_EQ(Playing(), 1u);
}

}  // namespace
}  // namespace lumora

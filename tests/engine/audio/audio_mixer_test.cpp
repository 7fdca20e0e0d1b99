/*
 * Checks how mixer groups combine their levels along the parent chain and how a mixer exposes
 * those levels under names. Named writes go through the mixer to the group, and the effective gain
 * is then read from the group itself. The mixer also remembers a level for each name, which
 * clearing the parameter brings back.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lumora::engine {
namespace {

// Builds a small tree: SFX and Music under Master, and Stingers under Music. Stingers is not
// exposed, so tests set its level directly on the group.
struct MixerFixture : ::testing::Test {
  AudioMixer mixer;
  AudioMixerGroup master, sfx, music, stingers;

  void SetUp() override {
    master.SetName("Master");
    sfx.SetName("SFX");
    music.SetName("Music");
    stingers.SetName("Stingers");
    sfx.parent = &master;
    music.parent = &master;
    stingers.parent = &music;
    mixer.master = &master;
    mixer.ExposeVolume("Master", master);
    mixer.ExposeVolume("SFXVolume", sfx);
    mixer.ExposeVolume("MusicVolume", music);
  }
};

TEST_F(MixerFixture, GainMultipliesDownTheChain) {
  EXPECT_EQ(stingers.path(), "Master/Music/Stingers");
  ASSERT_TRUE(mixer.SetFloat("Master", -6.0206f));
  ASSERT_TRUE(mixer.SetFloat("MusicVolume", -6.0206f));
  stingers.SetVolumeDecibels(6.0206f);
  // Each 6.0206 dB is a factor of two: Master gives 0.5, Music 0.5 x 0.5 = 0.25, and Stingers
  // doubles that back to 0.5.
  EXPECT_NEAR(sfx.EffectiveGain(), 0.5f, 1e-4f);
  EXPECT_NEAR(music.EffectiveGain(), 0.25f, 1e-4f);
  EXPECT_NEAR(stingers.EffectiveGain(), 0.5f, 1e-4f);

  ASSERT_TRUE(mixer.SetFloat("Master", -144.0f));
  // Silence at -144 dB is an exact zero, so the boost further down the chain cannot bring anything
  // back.
  EXPECT_EQ(stingers.EffectiveGain(), 0.0f);
}

TEST_F(MixerFixture, ALoopInTheChainCountsEachGroupOnce) {
  // The chain now runs Master, Stingers, Music and back to Master. A walk up from SFX has to stop
  // on meeting Master again; counting it twice would give 0.25 instead of 0.5.
  master.parent = &stingers;  // authored by mistake
  master.SetVolumeDecibels(-6.0206f);
  EXPECT_NEAR(sfx.EffectiveGain(), 0.5f, 1e-4f);
  EXPECT_NEAR(stingers.EffectiveGain(), 0.5f, 1e-4f);
  // The path lists the same walk from its far end, so it begins with the last group reached before
  // the loop closed.
  EXPECT_EQ(sfx.path(), "Music/Stingers/Master/SFX");
}

TEST_F(MixerFixture, ExposedParametersReadAndWriteTheGroupLevel) {
  float db = 1.0f;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 0.0f);

  ASSERT_TRUE(mixer.SetFloat("MusicVolume", -144.0f));
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, -144.0f);
  EXPECT_EQ(music.volumeDecibels(), -144.0f);

  // Levels stay within the group's range; NaN is refused and changes nothing.
  ASSERT_TRUE(mixer.SetFloat("SFXVolume", 80.0f));
  EXPECT_EQ(sfx.volumeDecibels(), kMaxGroupDecibels);
  ASSERT_TRUE(mixer.SetFloat("SFXVolume", -1000.0f));
  EXPECT_EQ(sfx.volumeDecibels(), -144.0f);
  EXPECT_FALSE(mixer.SetFloat("SFXVolume", std::nanf("")));
  EXPECT_EQ(sfx.volumeDecibels(), -144.0f);
  // Writing the field directly bypasses the setter's clamp, so the getter has to clamp as well.
  sfx.volume = 300.0f;  // as content might author it
  EXPECT_EQ(sfx.volumeDecibels(), kMaxGroupDecibels);

  // Clearing returns to the level the group had when it was exposed in SetUp, here 0 dB.
  ASSERT_TRUE(mixer.ClearFloat("MusicVolume"));
  EXPECT_EQ(music.volumeDecibels(), 0.0f);
}

TEST_F(MixerFixture, LoadingRemembersTheAuthoredLevels) {
  AudioMixer authored;
  music.volume = -12.0f;
  authored.exposedParameters = {{"MusicVolume", &music}};
  // Filling the list directly records no level; OnEnable does, so it must run after the group's
  // volume is set and before the first SetFloat.
  authored.OnEnable();
  ASSERT_TRUE(authored.SetFloat("MusicVolume", -30.0f));
  ASSERT_TRUE(authored.ClearFloat("MusicVolume"));
  EXPECT_EQ(music.volumeDecibels(), -12.0f);
}

TEST_F(MixerFixture, UnknownOrVanishedParametersAreRefused) {
  float db = 7.0f;
  auto doomed = std::make_unique<AudioMixerGroup>();
  mixer.ExposeVolume("VoiceVolume", *doomed);
  EXPECT_TRUE(mixer.HasParameter("VoiceVolume"));
  // The name was registered, but its group is gone, so it must now behave just like a name never
  // exposed.
  doomed.reset();
  for (const char* name : {"VoiceVolume", "Nothing"}) {
    EXPECT_FALSE(mixer.HasParameter(name));
    EXPECT_FALSE(mixer.SetFloat(name, -3.0f));
    EXPECT_FALSE(mixer.GetFloat(name, db));
    EXPECT_FALSE(mixer.ClearFloat(name));
  }
  // A refused read leaves the caller's variable as it was.
  EXPECT_EQ(db, 7.0f);
}

}  // namespace
}  // namespace lumora::engine

#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace lumora::engine {
namespace {

struct MixerFixture : ::testing::Test {
  AudioMixer mixer{"Main"};
  AudioMixerGroup& sfx = mixer.AddGroup("SFX");
  AudioMixerGroup& music = mixer.AddGroup("Music");
  AudioMixerGroup& stingers = mixer.AddGroup("Stingers", &music);

  void SetUp() override {
    mixer.ExposeVolume("Master", mixer.master());
    mixer.ExposeVolume("SFXVolume", sfx);
    mixer.ExposeVolume("MusicVolume", music);
  }
};

TEST_F(MixerFixture, GroupsFormATreeUnderMaster) {
  EXPECT_EQ(stingers.path(), "Master/Music/Stingers");
  EXPECT_EQ(sfx.parent(), &mixer.master());
  EXPECT_EQ(mixer.FindGroup("Music"), &music);
  EXPECT_EQ(mixer.FindGroup("Voice"), nullptr);
}

TEST_F(MixerFixture, GainMultipliesDownTheChain) {
  ASSERT_TRUE(mixer.SetFloat("Master", -6.0206f));
  ASSERT_TRUE(mixer.SetFloat("MusicVolume", -6.0206f));
  stingers.SetVolumeDecibels(6.0206f);
  EXPECT_NEAR(sfx.EffectiveGain(), 0.5f, 1e-4f);
  EXPECT_NEAR(music.EffectiveGain(), 0.25f, 1e-4f);
  EXPECT_NEAR(stingers.EffectiveGain(), 0.5f, 1e-4f);

  ASSERT_TRUE(mixer.SetFloat("Master", -144.0f));
  EXPECT_EQ(stingers.EffectiveGain(), 0.0f);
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

  ASSERT_TRUE(mixer.ClearFloat("MusicVolume"));
  EXPECT_EQ(music.volumeDecibels(), 0.0f);
}

TEST_F(MixerFixture, UnknownParametersAreRefused) {
  float db = 7.0f;
  EXPECT_FALSE(mixer.HasParameter("VoiceVolume"));
  EXPECT_FALSE(mixer.SetFloat("VoiceVolume", -3.0f));
  EXPECT_FALSE(mixer.GetFloat("VoiceVolume", db));
  EXPECT_FALSE(mixer.ClearFloat("VoiceVolume"));
  EXPECT_EQ(db, 7.0f);
}

TEST_F(MixerFixture, GroupsOfAnotherMixerAreRejected) {
  AudioMixer other("Other");
  EXPECT_THROW(mixer.AddGroup("X", &other.master()), std::invalid_argument);
  EXPECT_THROW(mixer.ExposeVolume("X", other.master()), std::invalid_argument);
  EXPECT_FALSE(mixer.HasParameter("X"));
}

}  // namespace
}  // namespace lumora::engine

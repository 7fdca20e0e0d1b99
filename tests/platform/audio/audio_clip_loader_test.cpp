/*
 * Loads real sound files through LoadAudioClipAsset and SndfileAudioDecoder and checks that clips
 * land in the world's asset database, while refused loads give null and an exact message. The
 * steps of the single test build on each other: the decoder service is missing at first, then
 * provided, and the last case needs the clip loaded before it.
 */
#include "engine/audio/audio_clip_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "platform/audio/audio_test_data.h"
#include "platform/audio/sndfile_audio_decoder.h"

namespace lumora::platform {
namespace {

TEST(AudioClipLoader, DecodedClipsBecomeAssetsByGuidAndAddress) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::string error;
  EXPECT_EQ(engine::LoadAudioClipAsset(world, testing::ReadAudioTestFile("tone_mono_8k.wav"),
                                       "tone", "g1", "sounds/tone", error),
            nullptr);
  EXPECT_EQ(error, "audio clip 'tone': no audio decoder service");

  engine::ProvideService<engine::AudioDecoder>(world, std::make_shared<SndfileAudioDecoder>());
  engine::AudioClip* clip = engine::LoadAudioClipAsset(
      world, testing::ReadAudioTestFile("tone_stereo_22k.ogg"), "song", "g2", "sounds/song", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(world.assets().Find("sounds/song"), clip);
  EXPECT_EQ(world.assets().Find("g2"), clip);
  EXPECT_EQ(clip->channels(), 2);

  // Taken after the good load, so the final comparison shows that no refused load left an asset
  // behind.
  const std::size_t before = world.assets().size();
  struct Case {
    std::vector<std::byte> bytes;
    std::string address;
    std::string error;
  };
  // The first input fails in decoding. The second is a readable file, so it gets past the decoder
  // and fails on the address that "song" already holds.
  const Case cases[] = {
      {std::vector<std::byte>(64, std::byte{1}), "sounds/bad",
       "audio clip 'again': unsupported format (WAV or Ogg only)"},
      {testing::ReadAudioTestFile("tone_mono_8k.wav"), "sounds/song",
       "audio clip 'again': its guid or address is already in use"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_EQ(engine::LoadAudioClipAsset(world, c.bytes, "again", "", c.address, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(world.assets().size(), before);
}

}  // namespace
}  // namespace lumora::platform

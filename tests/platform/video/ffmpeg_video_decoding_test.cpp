/*
 * Checks the FFmpeg decoder against two MP4 files from the source tree: what an opened stream
 * reports, the order and colours of its pictures, wrapping, rewinding, damaged input, and playback
 * through the engine's video player. The stream tests call Open, which gives null and fills the
 * error string on failure, then pull pictures one by one with NextFrame. An empty NextFrame means
 * failure, not the end of the file, because an intact stream wraps round to picture 0. The
 * expected sizes, counts and lengths belong to those two files, so replacing either one means
 * changing the numbers here.
 */
#include "platform/video/ffmpeg_video_decoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/video_player.h"
#include "platform/temp_dir.h"
#include "platform/video/ffmpeg_video_stream.h"

namespace lumora::platform {
namespace {

// A lesson video as the generator renders it: 720x1280, 24 fps, 4 s, a mono AAC track.
std::filesystem::path LessonVideo() {
  // Starts from the path the compiler recorded for this source, so the video is found in the
  // source tree and not beside the test binary.
  return std::filesystem::path(__FILE__).parent_path() /
         "../../../content/remote/videos/nigeria-intro.mp4";
}

// The generator's small card (--test-fixture): 96x160, 24 fps, 2 s, a mono AAC track, in
// Nigeria's green (top-left corner 0x0b6b3a). Small, so the sanitizer build decodes it fast.
std::filesystem::path Card() {
  return std::filesystem::path(__FILE__).parent_path() / "../../data/video/card-96x160.mp4";
}

// A file that cannot be opened gives an empty string, so callers have to check the size.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream closes at the end of its statement, so the bytes are on disk before the
// path is returned. An existing file is replaced.
std::filesystem::path WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Pictures until the stream fails or `limit` were taken.
struct Drained {
  std::int64_t count = 0;
  bool failed = false;
};
// An intact stream never runs out, so the limit is what ends the loop. The call that fails is not
// counted.
Drained Drain(engine::VideoStream& stream, std::int64_t limit) {
  Drained d;
  while (d.count < limit) {
    if (!stream.NextFrame()) return d.failed = true, d;
    ++d.count;
  }
  return d;
}

TEST(FfmpegVideoDecoding, ALessonVideoSaysWhatItHolds) {
  FfmpegVideoDecoding decoding;
  std::string error;
  auto stream = decoding.Open(LessonVideo(), error);
  ASSERT_TRUE(stream) << error;
  const engine::VideoInfo& info = stream->info();
  EXPECT_EQ(info.width, 720);
  EXPECT_EQ(info.height, 1280);
  EXPECT_DOUBLE_EQ(info.frameRate, 24.0);
  // 24 pictures a second for 4 s.
  EXPECT_EQ(info.frameCount, 96);
  ASSERT_TRUE(stream->audio());
  EXPECT_NEAR(stream->audio()->length(), 4.0, 0.05);
  auto first = stream->NextFrame();
  ASSERT_TRUE(first) << stream->error();
  EXPECT_EQ(first->image.width(), 720);
}

TEST(FfmpegVideoDecoding, DecodesEveryPictureTheHeaderAnnouncesThenStartsAgain) {
  FfmpegVideoDecoding decoding;
  std::string error;
  auto stream = decoding.Open(Card(), error);
  ASSERT_TRUE(stream) << error;
  const engine::VideoInfo& info = stream->info();
  EXPECT_EQ(info.width, 96);
  EXPECT_EQ(info.height, 160);
  EXPECT_DOUBLE_EQ(info.frameRate, 24.0);
  EXPECT_EQ(info.frameCount, 48);
  EXPECT_TRUE(info.hasAudio);
  for (std::int64_t i = 0; i < info.frameCount; ++i) {
    auto frame = stream->NextFrame();
    ASSERT_TRUE(frame) << "picture " << i << ": " << stream->error();
    ASSERT_EQ(frame->index, i);
    ASSERT_EQ(frame->image.width(), info.width);
    ASSERT_EQ(frame->image.height(), info.height);
  }
  // The 49th call on a 48-picture file has to wrap to index 0.
  auto wrapped = stream->NextFrame();
  ASSERT_TRUE(wrapped) << stream->error();
  EXPECT_EQ(wrapped->index, 0);
}

TEST(FfmpegVideoDecoding, PicturesAreRgbaInTheirOwnColoursAndTheSoundTrackIsWhole) {
  FfmpegVideoDecoding decoding;
  std::string error;
  auto stream = decoding.Open(Card(), error);
  ASSERT_TRUE(stream) << error;
  auto frame = stream->NextFrame();
  ASSERT_TRUE(frame);
  // Sampled slightly inside the corner. Lossy compression shifts colours, so each channel may be
  // off by 8: red 0x0b is 11 and passes from 3 to 19. Swapped red and blue would still fail, since
  // blue is 58.
  const engine::Rgba8 corner = frame->image.At(4, 4);
  EXPECT_NEAR(corner.r, 0x0b, 8);
  EXPECT_NEAR(corner.g, 0x6b, 8);
  EXPECT_NEAR(corner.b, 0x3a, 8);
  EXPECT_EQ(corner.a, 255);
  auto audio = stream->audio();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->channels(), 1);
  EXPECT_EQ(audio->frequency(), 44100);
  // AAC stores sound in blocks of 1024 samples, about 23 ms at 44100 Hz, so the length need not be
  // exactly 2 s.
  EXPECT_NEAR(audio->length(), 2.0, 0.05);
}

TEST(FfmpegVideoDecoding, BigPicturesAreDecodedFewerAheadButNeverNone) {
  using video::FfmpegVideoStream;
  // As RGBA, 720x1280 takes about 3.7 MB and 1080x1920 about 8.3 MB; the expected count falls from
  // 3 to 1 between them and stays at 1 for the largest. The 0x0 row covers a size that would be a
  // zero divisor.
  const struct {
    int width, height;
    std::size_t ahead;
  } cases[] = {
      {96, 160, 3}, {720, 1280, 3}, {1080, 1920, 1}, {8192, 8192, 1}, {0, 0, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FfmpegVideoStream::AheadFor(c.width, c.height), c.ahead)
        << c.width << "x" << c.height;
  }
}

TEST(FfmpegVideoDecoding, RewindGivesTheFirstPictureAgain) {
  FfmpegVideoDecoding decoding;
  std::string error;
  auto stream = decoding.Open(Card(), error);
  ASSERT_TRUE(stream) << error;
  auto first = stream->NextFrame();
  // Leaves the stream at picture 31 of 48, so an index of 0 afterwards can come only from Rewind
  // and not from wrapping.
  ASSERT_EQ(Drain(*stream, 30).count, 30);
  stream->Rewind();
  auto again = stream->NextFrame();
  ASSERT_TRUE(again) << stream->error();
  EXPECT_EQ(again->index, 0);
  EXPECT_EQ(again->image, first->image);
}

TEST(FfmpegVideoDecoding, BrokenFilesFailWithAReason) {
  const std::string whole = ReadBytes(Card());
  // Stops here if the card could not be read, and ensures that the 2000-byte prefix below really
  // is a cut file.
  ASSERT_GT(whole.size(), 5000u);
  std::string corruptHeader = whole;
  const auto moov = corruptHeader.find("moov");
  ASSERT_NE(moov, std::string::npos);
  // Skips the four letters of the box name, so the box is still recognised as moov while the 396
  // bytes after it are overwritten.
  for (std::size_t i = moov + 4; i < moov + 400; ++i) corruptHeader[i] = '\xff';
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a video, only words"},
      {"header only", whole.substr(0, 2000)},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"corrupt header", corruptHeader},
  };
  testing::TempDir dir;
  FfmpegVideoDecoding decoding;
  std::vector<std::string> openedFromHeader;
  for (const Case& c : cases) {
    const auto path = WriteBytes(dir.path() / "broken.mp4", c.bytes);
    std::string error;
    auto stream = decoding.Open(path, error);
    // Refusing to open is a valid outcome for any case, provided a reason is given. Cases that do
    // open have to fail while being read.
    if (!stream) {
      EXPECT_FALSE(error.empty()) << c.name;
      continue;
    }
    // Opened from an intact header: the missing pictures are an error, never a silent loop.
    openedFromHeader.push_back(c.name);
    // Asks for one picture more than announced: a stream that wrapped instead of failing would
    // reach the limit with failed still false.
    const Drained d = Drain(*stream, stream->info().frameCount + 1);
    EXPECT_TRUE(d.failed) << c.name;
    EXPECT_LT(d.count, stream->info().frameCount) << c.name;
    EXPECT_FALSE(stream->error().empty()) << c.name;
    EXPECT_FALSE(stream->NextFrame()) << c.name << ": a failed stream stays failed";
  }
  // Reading the whole sound track at opening already finds a cut-short file.
  EXPECT_THAT(openedFromHeader, ::testing::Not(::testing::Contains("cut in half")));
  std::string error;
  EXPECT_FALSE(decoding.Open(dir.path() / "missing.mp4", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(FfmpegVideoDecoding, ThePlayerLoopsOnTheFilesOwnLength) {
  engine::FrameRunner runner(1.0 / 60.0);
  engine::World& world = runner.world();
  // The world's service is the only link between the player and this decoder.
  engine::ProvideService<engine::VideoDecoding>(world, std::make_shared<FfmpegVideoDecoding>());
  auto& object = world.CreateObject("Video");
  auto& sound = object.AddComponent<engine::AudioSource>();
  // Keeps the source from starting by itself, so the check at the end shows that the player
  // started the sound.
  sound.playOnAwake = false;
  auto& player = object.AddComponent<engine::VideoPlayer>();
  player.audioSource = &sound;
  int loops = 0;
  player.loopPointReached.Add([&] { ++loops; });
  player.url = Card().string();
  player.Play();
  ASSERT_TRUE(player.isPlaying());
  ASSERT_EQ(player.texture()->width(), 96);
  ASSERT_EQ(player.texture()->height(), 160);
  // 119 frames at 60 Hz are 1.983 s, which at 24 pictures a second is 47.6, so picture 47 is
  // showing. The next frame reaches 2 s and loops once.
  runner.RunFrames(119);  // 2 s less one frame
  EXPECT_EQ(loops, 0);
  EXPECT_EQ(player.frame(), 47);
  runner.RunFrame();
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(player.frame(), 0);
  EXPECT_TRUE(sound.isPlaying());
}

}  // namespace
}  // namespace lumora::platform

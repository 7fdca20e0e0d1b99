/*
 * Records short synthetic clips and checks the files left on disk, the answers given to the Finish
 * callbacks, and what remains after a failure. The usual path is Start, Record to feed pictures
 * and sound, Finish with a callback that appends to results, then polling until the answer
 * arrives. Lengths are measured by reopening the file with libavformat, independently of what the
 * recorder reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
}

#include "../capture/small_disk.h"
#include "../temp_dir.h"
#include "platform/video/ffmpeg_video_recorder.h"

namespace lumora::platform {
namespace {

using engine::VideoRecordingResult;

// The size, rate and channel count must agree with the bitmaps and sound blocks that Record
// builds.
engine::VideoRecordingSettings Small() {
  engine::VideoRecordingSettings s;
  s.width = 64;
  s.height = 48;
  s.audioSampleRate = 48000;
  s.audioChannels = 2;
  return s;
}

// Gives -1 when the file cannot be opened, which no expected length comes near. A failed open
// frees the context itself, so only the success path closes it. The duration is in units of
// AV_TIME_BASE, a millionth of a second.
double DurationOf(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
  avformat_find_stream_info(format, nullptr);
  const double seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  avformat_close_input(&format);
  return seconds;
}

// A missing folder sets ec and gives the end iterator, so it counts as 0, like an empty one.
std::size_t FileCount(const std::filesystem::path& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       it != std::filesystem::directory_iterator(); ++it) {
    ++n;
  }
  return n;
}

class FfmpegVideoRecorderTest : public ::testing::Test {
 protected:
  // Feeds `seconds` of 60 Hz frames and their sound, then finishes.
  void Record(engine::VideoRecording& r, double seconds) {
    // One frame's worth of stereo sound: 48000 / 60 = 800 samples for each of 2 channels. Calling
    // Finish is left to the test.
    std::vector<float> block(800 * 2, 0.25f);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      r.AddFrame(engine::Bitmap(64, 48, {static_cast<std::uint8_t>(i * 4), 80, 200, 255}),
                 i / 60.0);
      r.AddAudio(block);
    }
  }
  // Polls until `count` completions have run.
  void WaitFor(std::size_t count) {
    // The deadline turns a lost answer into a failed check instead of a hang, so tests look at
    // results afterwards. The count is the total since the test began, not the number of new
    // answers.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (results.size() < count && std::chrono::steady_clock::now() < end) {
      recorder.Poll();
      std::this_thread::yield();
    }
  }
  std::function<void(const VideoRecordingResult&)> Collect() {
    return [this](const VideoRecordingResult& r) { results.push_back(r); };
  }

  // Order matters: each of the next two members is built from the one before, and destruction in
  // reverse ends the recorder before its folder is removed.
  lumora::testing::TempDir dir;
  std::filesystem::path out = dir.path() / "videos";
  FfmpegVideoRecorder recorder{out};
  std::vector<VideoRecordingResult> results;
};

TEST_F(FfmpegVideoRecorderTest, FinishingTwiceWritesOneFileAndAnswersOnce) {
  std::string error;
  auto first = recorder.Start(Small(), error);
  ASSERT_TRUE(first) << error;
  Record(*first, 1.0);
  first->Finish(Collect());
  first->Finish(Collect());
  WaitFor(1);
  // One more poll gives a wrongly queued second answer the chance to show up.
  recorder.Poll();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].ok()) << results[0].error;
  EXPECT_EQ(results[0].path, (out / "recording_1.mp4").string());
  EXPECT_NEAR(DurationOf(results[0].path), 1.0, 0.1);
  auto second = recorder.Start(Small(), error);
  ASSERT_TRUE(second) << error;
  Record(*second, 0.5);
  second->Finish(Collect());
  WaitFor(2);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].path, (out / "recording_2.mp4").string());
}

TEST_F(FfmpegVideoRecorderTest, AnEncodedPictureComesBackOnceForTheNextFrameToBeReadInto) {
  std::string error;
  auto recording = recorder.Start(Small(), error);
  ASSERT_TRUE(recording) << error;
  EXPECT_TRUE(recording->TakeSparePicture().empty()) << "nothing encoded yet";
  // Six pictures go in, yet only one spare is expected back.
  Record(*recording, 0.1);
  recording->Finish(Collect());
  WaitFor(1);  // every picture before the end has been encoded
  const engine::Bitmap spare = recording->TakeSparePicture();
  EXPECT_EQ(spare.width(), 64);
  EXPECT_EQ(spare.height(), 48);
  EXPECT_EQ(spare.byteSize(), 64u * 48u * 4u);
  EXPECT_TRUE(recording->TakeSparePicture().empty()) << "handed out once";
}

TEST_F(FfmpegVideoRecorderTest, NothingPastTheLengthLimitIsRecorded) {
  auto settings = Small();
  settings.maxSeconds = 0.5;
  std::string error;
  auto r = recorder.Start(settings, error);
  ASSERT_TRUE(r) << error;
  // Offers 90 frames, of which about 30 fit within the half second.
  Record(*r, 1.5);
  r->Finish(Collect());
  WaitFor(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NEAR(DurationOf(results[0].path), 0.5, 0.1);
}

TEST_F(FfmpegVideoRecorderTest, RecordingsThatCannotBeWrittenLeaveNoFile) {
  std::string error;
  // Only the width differs from settings that work, so the refusal must come from it.
  auto odd = Small();
  odd.width = 65;
  EXPECT_FALSE(recorder.Start(odd, error));
  EXPECT_NE(error.find("even"), std::string::npos) << error;

  lumora::testing::TempDir blocked;
  // An ordinary file holds the name, so no folder can be created there.
  std::ofstream(blocked.path() / "videos") << "a file where the folder should be";
  FfmpegVideoRecorder nowhere(blocked.path() / "videos");
  error.clear();
  EXPECT_FALSE(nowhere.Start(Small(), error));
  EXPECT_NE(error, "");

  // A disk that fills up while encoding: the answer is the failure, and the partial goes.
  error.clear();
  {
    // Set up before Start and still in force when the recording is released, so the whole
    // recording runs under the limit.
    testing::SmallDisk disk(16 * 1024);
    auto r = recorder.Start(Small(), error);
    ASSERT_TRUE(r) << error;
    Record(*r, 2.0);
    r->Finish(Collect());
    WaitFor(1);
    r.reset();
  }
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok());
  EXPECT_EQ(results[0].path, "");
  EXPECT_EQ(FileCount(out), 0u);

  // Dropped before it was finished: no answer and no file.
  auto dropped = recorder.Start(Small(), error);
  ASSERT_TRUE(dropped) << error;
  Record(*dropped, 0.2);
  dropped.reset();
  recorder.Poll();
  // The one result is still the full disk's answer; the dropped recording added none.
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(FileCount(out), 0u);
}

}  // namespace
}  // namespace lumora::platform

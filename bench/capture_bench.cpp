// Video capture on this machine: what a recorded frame costs the main thread, the GPU read-back
// that precedes it, and whether the encoder keeps ahead of real time on two cores, measured
// against the ffmpeg command encoding the same raw frames with the same settings.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/render/egl_context.h"
#include "platform/render/render_target.h"
#include "platform/video/ffmpeg_video_recorder.h"
#include "platform/video/mp4_encoder.h"

namespace {

using lumora::engine::Bitmap;
using lumora::engine::Rgba8;
using lumora::engine::VideoRecordingSettings;
using namespace lumora::platform;
using Clock = std::chrono::steady_clock;

// A moving picture, so the encoder has real work: diagonal bands that shift each frame.
Bitmap Frame(int width, int height, int n) {
  Bitmap image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = (x + y + n * 8) & 255;
      image.At(x, y) = Rgba8{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                             static_cast<std::uint8_t>((x * 3 + n) & 255), 255};
    }
  }
  return image;
}

std::filesystem::path ScratchFolder() {
  auto dir = std::filesystem::temp_directory_path() /
             ("lumora-capture-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// The main thread's share of a recorded 1080x1920 frame: handing a read-back picture to the
// recording, at the recording's own pace (30 frames a second) so the encoder is not flooded.
void BM_VideoRecordFrame(benchmark::State& state) {
  const auto dir = ScratchFolder();
  FfmpegVideoRecorder recorder(dir);
  VideoRecordingSettings settings;
  settings.width = 1080;
  settings.height = 1920;
  settings.audioChannels = 0;
  settings.maxSeconds = 1e9;
  std::string error;
  auto recording = recorder.Start(settings, error);
  if (!recording) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Bitmap source = Frame(1080, 1920, 0);
  int n = 0;
  auto slot = Clock::now();
  for (auto _ : state) {
    Bitmap frame = source;  // stands in for the read-back, which makes a new picture each frame
    const auto start = Clock::now();
    recording->AddFrame(std::move(frame), n++ / 30.0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    slot += std::chrono::microseconds(33333);
    std::this_thread::sleep_until(slot);
  }
  recording->Finish([](const lumora::engine::VideoRecordingResult&) {});
  recording.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_VideoRecordFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(90);

// The GPU read-back of one 1080x1920 frame (software Mesa here), which the capture does before
// handing the frame over.
void BM_VideoFrameReadback(benchmark::State& state) {
  std::string error;
  auto context = EglContext::CreateHeadless(&error);
  if (!context) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto target = RenderTarget::Create(1080, 1920, true, &error);
  if (!target) {
    state.SkipWithError(error.c_str());
    return;
  }
  target->Bind();
  ClearBoundTarget(lumora::engine::Color{0.2f, 0.4f, 0.6f, 1}, true);
  for (auto _ : state) benchmark::DoNotOptimize(target->ReadPixels());
}
BENCHMARK(BM_VideoFrameReadback)->Unit(benchmark::kMillisecond);

// Both encoders on the same two cores (the process and the ffmpeg child share the mask).
bool PinToTwoCores() {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  int picked = 0;
  for (int c = 0; c < CPU_SETSIZE && picked < 2; ++c) {
    if (CPU_ISSET(c, &all)) CPU_SET(c, &two), ++picked;
  }
  return picked == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

// 10 s of 30 fps 720x1280 through our encoder, then the same raw frames through the ffmpeg
// command with the same codec settings; counters give both wall times and their ratio.
void BM_EncoderThroughput720p(benchmark::State& state) {
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  if (!PinToTwoCores()) {
    state.SkipWithError("cannot pin to two cores");
    return;
  }
  constexpr int kW = 720, kH = 1280, kFrames = 300;
  const auto dir = ScratchFolder();
  std::vector<Bitmap> frames;
  frames.reserve(30);
  for (int i = 0; i < 30; ++i) frames.push_back(Frame(kW, kH, i));
  {
    std::ofstream raw(dir / "frames.rgba", std::ios::binary);
    for (int i = 0; i < kFrames; ++i) {
      const Bitmap& f = frames[static_cast<std::size_t>(i % 30)];
      raw.write(reinterpret_cast<const char*>(f.bytes()),
                static_cast<std::streamsize>(f.byteSize()));
    }
  }
  VideoRecordingSettings settings;
  settings.width = kW;
  settings.height = kH;
  settings.audioChannels = 0;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    std::string error;
    const auto start = Clock::now();
    auto encoder = Mp4Encoder::Open(dir / "ours.mp4", settings, error);
    for (int i = 0; encoder && i < kFrames && error.empty(); ++i) {
      encoder->WriteVideoFrame(frames[static_cast<std::size_t>(i % 30)], i, error);
    }
    if (encoder && error.empty()) encoder->Close(error);
    ours = std::chrono::duration<double>(Clock::now() - start).count();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    const std::string command =
        "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgba -s 720x1280 -r 30 -i '" +
        (dir / "frames.rgba").string() + "' -c:v libx264 -preset " + Mp4Encoder::kDefaultPreset +
        " -tune " + Mp4Encoder::kTune + " -threads " + std::to_string(Mp4Encoder::Threads()) +
        " -b:v " + std::to_string(settings.videoBitRate) + " -g " +
        std::to_string(settings.frameRate * settings.keyFrameIntervalSeconds) +
        " -pix_fmt yuv420p -f mp4 '" + (dir / "theirs.mp4").string() + "'";
    const auto ffStart = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the ffmpeg command failed");
      break;
    }
    theirs = std::chrono::duration<double>(Clock::now() - ffStart).count();
    state.SetIterationTime(ours);
  }
  state.counters["ours_s"] = ours;
  state.counters["ffmpeg_s"] = theirs;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["realtime_x"] = ours > 0 ? 10.0 / ours : 0;
  sched_setaffinity(0, sizeof saved, &saved);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EncoderThroughput720p)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

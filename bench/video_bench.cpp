// One lesson-video picture decoded and uploaded (720x1280): the player's stream hands over
// an RGBA picture, the texture takes it (handing the last one back for reuse, as the player
// does) and the GPU texture takes its rows, as the renderer does for each new version of a
// texture of unchanged size. Measured next to the `ffmpeg` command
// decoding the same file to raw RGBA pictures in the same run ("ffmpeg_ns" per picture, "ratio"
// ours/its).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/texture.h"
#include "platform/render/egl_context.h"
#include "platform/render/gpu_texture.h"
#include "platform/video/ffmpeg_video_decoding.h"

namespace {

using namespace lumora;

std::filesystem::path LessonVideo() {
  return std::filesystem::path(__FILE__).parent_path() /
         "../content/remote/videos/nigeria-intro.mp4";
}

double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per picture of the command decoding the file ten times over to raw RGBA; its
// start-up (one picture's run) is taken off.
double FfmpegNanosecondsPerPicture(const std::filesystem::path& file, int picturesInFile) {
  const std::string input = "ffmpeg -v error -nostdin -y ";
  const std::string output = " -f rawvideo -pix_fmt rgba /dev/null";
  const std::string name = "'" + file.string() + "'";
  const double once = Seconds(input + "-i " + name + " -frames:v 1" + output);
  const double tenTimes = Seconds(input + "-stream_loop 9 -i " + name + output);
  if (once < 0 || tenTimes < 0) return -1.0;
  return (tenTimes - once) * 1e9 / (10.0 * picturesInFile - 1);
}

void BM_VideoDecodeFrame(benchmark::State& state) {
  std::string error;
  auto context = platform::EglContext::CreateHeadless(&error);
  if (!context) return state.SkipWithError(error.c_str());
  platform::FfmpegVideoDecoding decoding;
  auto stream = decoding.Open(LessonVideo(), error);
  if (!stream) return state.SkipWithError(error.c_str());
  engine::Texture texture;
  std::optional<platform::GpuTexture> gpu;
  engine::Bitmap scratch;
  double spent = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto frame = stream->NextFrame();
    if (!frame) return state.SkipWithError(stream->error().c_str());
    stream->Recycle(texture.SwapImage(std::move(frame->image)));
    if (gpu) {
      gpu->Replace(texture.image(), scratch);
    } else {
      gpu.emplace(texture.image());
    }
    benchmark::DoNotOptimize(gpu->id());
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(state.iterations());
  const double ours = spent * 1e9 / static_cast<double>(state.iterations());
  const double theirs =
      FfmpegNanosecondsPerPicture(LessonVideo(), static_cast<int>(stream->info().frameCount));
  state.counters["ours_ns"] = ours;
  state.counters["ffmpeg_ns"] = theirs;
  if (theirs > 0) state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_VideoDecodeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

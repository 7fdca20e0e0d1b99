// Lesson videos are downloaded: any bytes must give pictures of the announced size or an
// error, never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/video/ffmpeg_video_decoding.h"

namespace {

const std::filesystem::path& InputPath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("lumora-video-fuzz-" + std::to_string(::getpid()));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static lumora::platform::FfmpegVideoDecoding decoding;
  std::string error;
  auto stream = decoding.Open(InputPath(), error);
  if (!stream) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const auto& info = stream->info();
  // A few pictures past the end cover the return to the start.
  const std::int64_t limit = std::min<std::int64_t>(info.frameCount + 2, 48);
  for (std::int64_t i = 0; i < limit; ++i) {
    auto frame = stream->NextFrame();
    if (!frame) {
      if (stream->error().empty()) __builtin_trap();
      break;
    }
    if (frame->image.width() != info.width || frame->image.height() != info.height)
      __builtin_trap();
    if (frame->index < 0 || frame->index > i) __builtin_trap();
  }
  return 0;
}

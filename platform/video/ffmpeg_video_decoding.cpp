#include "platform/video/ffmpeg_video_decoding.h"

#include <mutex>

#include "platform/video/ffmpeg_video_stream.h"

namespace lumora::platform {

FfmpegVideoDecoding::FfmpegVideoDecoding() {
  // The library's own diagnostics would go to stderr; every failure reaches the caller as an
  // error text instead.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::unique_ptr<engine::VideoStream> FfmpegVideoDecoding::Open(const std::filesystem::path& path,
                                                               std::string& error) {
  error.clear();
  return video::FfmpegVideoStream::Open(path.string(), error);
}

}  // namespace lumora::platform

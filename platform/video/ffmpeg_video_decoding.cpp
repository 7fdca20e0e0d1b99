#include "platform/video/ffmpeg_video_decoding.h"

#include "platform/video/ffmpeg_video_stream.h"

namespace lumora::platform {

std::unique_ptr<engine::VideoStream> FfmpegVideoDecoding::Open(const std::filesystem::path& path,
                                                               std::string& error) {
  error.clear();
  return video::FfmpegVideoStream::Open(path.string(), error);
}

}  // namespace lumora::platform

#pragma once

#include "engine/services/video_decoder.h"

namespace lumora::platform {

// Video files through FFmpeg's libraries (libavformat, libavcodec, libswscale, libswresample).
class FfmpegVideoDecoding final : public engine::VideoDecoding {
 public:
  FfmpegVideoDecoding();
  std::unique_ptr<engine::VideoStream> Open(const std::filesystem::path& path,
                                            std::string& error) override;
};

}  // namespace lumora::platform

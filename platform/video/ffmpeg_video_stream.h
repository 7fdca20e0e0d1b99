#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/video_decoder.h"
#include "platform/video/ffmpeg_handles.h"
#include "platform/video/rgba_converter.h"

namespace lumora::platform::video {

// A video file read by FFmpeg. A decoder thread keeps a few pictures ready, converted to
// RGBA; the main thread takes them in order. At the end of the file the thread seeks back
// to the start, so pictures keep coming for a looping player.
class FfmpegVideoStream final : public engine::VideoStream {
 public:
  // Pictures decoded ahead of the one shown: up to three, as many as fit in kAheadBytes, and
  // always one. A full-screen recording's pictures are 8 MB each: one ahead keeps its preview
  // from holding tens of megabytes the decoder thread does not need to stay ahead.
  static constexpr std::size_t kMostAhead = 3;
  static constexpr std::size_t kAheadBytes = std::size_t{12} << 20;
  static std::size_t AheadFor(int width, int height);

  static std::unique_ptr<FfmpegVideoStream> Open(const std::string& path, std::string& error);
  ~FfmpegVideoStream() override;

  const engine::VideoInfo& info() const override { return info_; }
  std::shared_ptr<engine::AudioClip> audio() const override { return audio_; }
  std::optional<engine::VideoFrame> NextFrame() override;
  void Rewind() override;
  void Recycle(engine::Bitmap image) override;
  const std::string& error() const override { return error_; }

 private:
  FfmpegVideoStream() = default;
  bool Setup(const std::string& path, std::string& error);

  // ---- the decoder thread's own
  void Run();
  std::optional<engine::VideoFrame> DecodeNext(std::string& error);
  bool SeekToStart(std::string& error);
  std::optional<engine::Bitmap> Convert();

  FormatPtr format_;
  CodecPtr codec_;
  PacketPtr packet_;
  FramePtr frame_;
  RgbaConverter converter_;
  int videoIndex_ = -1;
  bool frameCountDeclared_ = false;
  bool draining_ = false;
  std::int64_t nextIndex_ = 0;

  // ---- set at opening, read-only afterwards
  engine::VideoInfo info_;
  std::size_t ahead_ = 1;
  std::shared_ptr<engine::AudioClip> audio_;

  // ---- shared, under mutex_
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<engine::VideoFrame> ready_;
  std::vector<engine::Bitmap> spare_;  // pictures given back, reused by Convert
  std::uint64_t generation_ = 0;       // grows with each rewind; older pictures are dropped
  bool rewind_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::string failure_;

  // ---- the main thread's own
  std::string error_;
  std::thread worker_;
};

}  // namespace lumora::platform::video

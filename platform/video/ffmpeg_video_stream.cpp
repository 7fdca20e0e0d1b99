/*
 * Delivers a video file as a looping run of RGBA pictures, with its sound track decoded up front.
 * Open does the setup on the caller's thread and then starts the worker, which seeks, decodes and
 * converts into ready_ until ahead_ pictures wait. NextFrame takes them from the front, Recycle
 * gives their memory back for Convert, and Rewind asks the worker to start again. One condition
 * variable serves both sides, hence notify_all. The demuxer and decoder belong to the worker once
 * it runs, and so need no lock.
 */
#include "platform/video/ffmpeg_video_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "platform/video/ffmpeg_audio_track.h"

namespace lumora::platform::video {
namespace {

constexpr int kMaxSide = 4096;
constexpr double kMaxFrameRate = 240.0;
// Ten minutes at the highest accepted rate, or 80 minutes at 30 pictures a second.
constexpr std::int64_t kMaxFrames = 240 * 600;

// Every decoding thread holds pictures of its own, and one core decodes a phone-screen-sized
// H.264 picture several times faster than the video plays: a second thread only for larger ones.
int DecodingThreads(const AVCodecParameters& params) {
  constexpr std::int64_t kOneThreadPixels = 1920 * 1088;
  return static_cast<std::int64_t>(params.width) * params.height > kOneThreadPixels ? 2 : 1;
}

}  // namespace

std::unique_ptr<FfmpegVideoStream> FfmpegVideoStream::Open(const std::string& path,
                                                           std::string& error) {
  std::unique_ptr<FfmpegVideoStream> stream(new FfmpegVideoStream());
  if (!stream->Setup(path, error)) return nullptr;
  stream->worker_ = std::thread([s = stream.get()] { s->Run(); });
  return stream;
}

bool FfmpegVideoStream::Setup(const std::string& path, std::string& error) {
  format_ = OpenFormat(path, error);
  if (!format_) return false;
  videoIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0) {
    error = "the file has no video stream";
    return false;
  }
  AVStream* stream = format_->streams[videoIndex_];
  codec_ = OpenDecoder(*format_, videoIndex_, DecodingThreads(*stream->codecpar), error);
  if (!codec_) return false;
  info_.width = codec_->width;
  info_.height = codec_->height;
  ahead_ = AheadFor(info_.width, info_.height);
  if (info_.width <= 0 || info_.height <= 0 || info_.width > kMaxSide || info_.height > kMaxSide) {
    error = "the video's size " + std::to_string(info_.width) + "x" + std::to_string(info_.height) +
            " is not usable";
    return false;
  }
  const AVRational rate = av_guess_frame_rate(format_.get(), stream, nullptr);
  info_.frameRate = rate.den > 0 ? av_q2d(rate) : 0.0;
  if (!(info_.frameRate > 0.0 && info_.frameRate <= kMaxFrameRate)) {
    error = "the video has no usable frame rate";
    return false;
  }
  frameCountDeclared_ = stream->nb_frames > 0;
  if (frameCountDeclared_) {
    info_.frameCount = stream->nb_frames;
  } else if (stream->duration > 0) {
    // An estimate: 10 s at 30 pictures a second gives 300. Since it can be off, DecodeNext holds
    // the file to its count only if the header declared one.
    info_.frameCount = std::llround(stream->duration * av_q2d(stream->time_base) * info_.frameRate);
  } else if (format_->duration > 0) {
    info_.frameCount =
        std::llround(static_cast<double>(format_->duration) / AV_TIME_BASE * info_.frameRate);
  }
  if (info_.frameCount <= 0 || info_.frameCount > kMaxFrames) {
    error = "the video does not say how long it is";
    return false;
  }
  audio_ = DecodeAudioTrack(path, error);
  if (!audio_ && !error.empty()) return false;
  info_.hasAudio = audio_ != nullptr;
  packet_.reset(av_packet_alloc());
  frame_.reset(av_frame_alloc());
  if (!packet_ || !frame_) {
    error = "out of memory";
    return false;
  }
  return true;
}

std::size_t FfmpegVideoStream::AheadFor(int width, int height) {
  const std::size_t picture =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::max(width, 1)) *
                                   static_cast<std::size_t>(std::max(height, 1)) * 4);
  // 1920x1080 takes 8294400 bytes, so 12 MiB holds 1; 1280x720 takes 3686400, which gives 3; at
  // 4096x4096 the division gives 0 and the clamp raises it to 1.
  return std::clamp<std::size_t>(kAheadBytes / picture, 1, kMostAhead);
}

FfmpegVideoStream::~FfmpegVideoStream() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, or the worker could check its condition, miss the change and sleep
    // through the notify.
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::optional<engine::VideoFrame> FfmpegVideoStream::NextFrame() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || failed_; });
  // Pictures decoded before a failure are still handed out first. Nothing clears failed_, so after
  // that each call returns nullopt.
  if (ready_.empty()) {
    error_ = failure_;
    return std::nullopt;
  }
  engine::VideoFrame frame = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  changed_.notify_all();
  return frame;
}

void FfmpegVideoStream::Rewind() {
  {
    std::lock_guard lock(mutex_);
    ready_.clear();
    // Marks a picture the worker is decoding right now as stale; clearing ready_ cannot reach it.
    ++generation_;
    rewind_ = true;
  }
  changed_.notify_all();
}

void FfmpegVideoStream::Recycle(engine::Bitmap image) {
  // Convert fills a reused picture without checking its size, so another size must not get in.
  if (image.width() != info_.width || image.height() != info_.height) return;
  std::lock_guard lock(mutex_);
  // Only as many as the decoder can fill before the shown one is due: more would stay unused.
  if (ready_.size() + spare_.size() < ahead_) spare_.push_back(std::move(image));
}

void FfmpegVideoStream::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock,
                  [this] { return stop_ || (!failed_ && (rewind_ || ready_.size() < ahead_)); });
    if (stop_) return;
    // Both values are read under the lock, then decoding runs without it, so Rewind and Recycle
    // are not held up by a slow picture.
    const std::uint64_t generation = generation_;
    const bool rewind = rewind_;
    rewind_ = false;
    lock.unlock();
    std::string error;
    std::optional<engine::VideoFrame> frame;
    if (!rewind || SeekToStart(error)) frame = DecodeNext(error);
    lock.lock();
    if (!frame) {
      failed_ = true;
      failure_ = error;
    } else if (generation == generation_ && !rewind_) {
      // Kept only if no Rewind came in meanwhile; otherwise the picture is dropped and the next
      // round seeks first.
      ready_.push_back(std::move(*frame));
    }
    changed_.notify_all();
  }
}

bool FfmpegVideoStream::SeekToStart(std::string& error) {
  AVStream* stream = format_->streams[videoIndex_];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  if (int r = av_seek_frame(format_.get(), videoIndex_, start, AVSEEK_FLAG_BACKWARD); r < 0) {
    error = "cannot return to the start of the video: " + AvErrorText(r);
    return false;
  }
  // Drops the pictures of the old position and ends draining; without it a drained decoder would
  // go on reporting the end.
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  nextIndex_ = 0;
  return true;
}

// Asks the decoder for a picture first and reads a packet only when it wants input, so several
// pictures from one packet come out in turn and a send finds room.
std::optional<engine::VideoFrame> FfmpegVideoStream::DecodeNext(std::string& error) {
  for (;;) {
    int r = avcodec_receive_frame(codec_.get(), frame_.get());
    if (r == 0) {
      if (frame_->width != info_.width || frame_->height != info_.height) {
        error = "a picture changes the video's size";
        return std::nullopt;
      }
      std::optional<engine::Bitmap> image = Convert();
      av_frame_unref(frame_.get());
      if (!image) {
        error = "a picture cannot be converted to RGBA";
        return std::nullopt;
      }
      return engine::VideoFrame{nextIndex_++, std::move(*image)};
    }
    if (r == AVERROR_EOF) {
      // A file that ends before the pictures its header announces was cut short.
      if (nextIndex_ == 0 || (frameCountDeclared_ && nextIndex_ < info_.frameCount)) {
        // A declared 300 with 299 decoded ends here. So does a file that yields no picture, which
        // would otherwise seek and read for ever.
        error = "the video ends after " + std::to_string(nextIndex_) + " of " +
                std::to_string(info_.frameCount) + " pictures";
        return std::nullopt;
      }
      if (!SeekToStart(error)) return std::nullopt;
      continue;
    }
    if (r != AVERROR(EAGAIN)) {
      error = "a picture does not decode: " + AvErrorText(r);
      return std::nullopt;
    }
    r = av_read_frame(format_.get(), packet_.get());
    if (r == AVERROR_EOF) {
      // The null packet makes the decoder release the pictures it holds back; draining_ keeps it
      // from being sent twice.
      if (!draining_) avcodec_send_packet(codec_.get(), nullptr);
      draining_ = true;
      continue;
    }
    if (r < 0) {
      error = "cannot read the video: " + AvErrorText(r);
      return std::nullopt;
    }
    if (packet_->stream_index == videoIndex_) r = avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (r < 0) {
      error = "a picture does not decode: " + AvErrorText(r);
      return std::nullopt;
    }
  }
}

std::optional<engine::Bitmap> FfmpegVideoStream::Convert() {
  engine::Bitmap image;
  {
    // The caller must not hold mutex_, as it is locked here for the spare picture; the conversion
    // itself runs unlocked.
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      image = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Every pixel is written below, so a reused picture needs no clearing.
  if (image.empty()) image = engine::Bitmap(info_.width, info_.height);
  if (!converter_.Convert(*frame_, {image.bytes(), image.byteSize()})) return std::nullopt;
  return image;
}

}  // namespace lumora::platform::video

/*
 * Encodes RGBA pictures and float samples into an MP4 through FFmpeg. Open sets up the codecs,
 * frames and muxer, then writes the header to a ".partial" file. Pictures are converted to YUV and
 * sent at once, while samples queue per channel until they fill an encoder frame. Both paths end
 * in State::Encode, which shares one packet and one muxer. Close must come last: it drains the
 * encoders, writes the trailer and renames the file.
 */
#include "platform/video/mp4_encoder.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace lumora::platform {

namespace {

std::string AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return what + ": " + text;
}

// FFmpeg's free functions take a pointer to the pointer and null it, so the deleter passes the
// address of its own copy.
struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

}  // namespace

// The two stream pointers belong to `format` and are freed with it, so nothing else may free them.
struct Mp4Encoder::State {
  std::filesystem::path finalPath;
  std::filesystem::path partialPath;
  engine::VideoRecordingSettings settings;
  AVFormatContext* format = nullptr;
  std::unique_ptr<AVCodecContext, CodecContextFree> video;
  std::unique_ptr<AVCodecContext, CodecContextFree> audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<SwsContext, SwsFree> scaler;
  std::unique_ptr<AVFrame, FrameFree> yuv;
  std::unique_ptr<AVFrame, FrameFree> samples;
  std::unique_ptr<AVPacket, PacketFree> packet;
  std::vector<std::vector<float>> pendingAudio;  // per channel, not yet a full encoder frame
  // Counted in samples per channel, the unit of the audio time base. After two frames of 1024
  // samples it is 2048, which at 48000 Hz is about 43 ms.
  std::int64_t audioPts = 0;
  bool headerWritten = false;
  bool closed = false;

  // The file is closed before it is removed. Once Close has run avio_closep, `pb` is null and is
  // skipped here. The error_code overload keeps a failed removal from throwing out of a
  // destructor.
  ~State() {
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (!closed && !partialPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(partialPath, ignored);
    }
  }

  // Sends `frame` (null: flush) and writes every packet the encoder has ready.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) {
      error = AvError("encoding", rc);
      return false;
    }
    // One frame in may give no packet or several, so the encoder is read until it has no more.
    // EAGAIN means it wants further input and EOF that a flush is complete; both count as success.
    for (;;) {
      rc = avcodec_receive_packet(codec, packet.get());
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) {
        error = AvError("encoding", rc);
        return false;
      }
      // The muxer may choose its own stream time base when the header is written. With a codec
      // base of 1/30 and a stream base of 1/15360, timestamp 2 becomes 2 * 512 = 1024.
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so it can be used
      // again without an unref.
      rc = av_interleaved_write_frame(format, packet.get());
      if (rc < 0) {
        error = AvError("writing " + partialPath.string(), rc);
        return false;
      }
    }
  }

  // Moves the first `count` samples of each queue into the encoder. Each queue must hold at least
  // that many, and `count` must not exceed the encoder's frame size, for which the buffer was
  // allocated.
  bool EncodeAudioFrame(int count, std::string& error) {
    samples->nb_samples = count;
    // The encoder may still hold a reference to the previous samples; this gives the frame a fresh
    // buffer in that case, so they are not overwritten.
    int rc = av_frame_make_writable(samples.get());
    if (rc < 0) {
      error = AvError("audio frame", rc);
      return false;
    }
    // The sample format is planar: each channel has its own data plane, matching one queue.
    for (std::size_t c = 0; c < pendingAudio.size(); ++c) {
      auto& channel = pendingAudio[c];
      std::copy_n(channel.begin(), count, reinterpret_cast<float*>(samples->data[c]));
      channel.erase(channel.begin(), channel.begin() + count);
    }
    samples->pts = audioPts;
    audioPts += count;
    return Encode(audio.get(), audioStream, samples.get(), error);
  }
};

int Mp4Encoder::Threads() {
  constexpr int kMaxThreads = 4;
  cpu_set_t cores;
  // The affinity mask counts the cores allowed to the caller, not those of the machine. A mask of
  // 16 gives 4 threads, a mask of 2 gives 2, and a failed call gives 1.
  const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return std::clamp(usable, 1, kMaxThreads);
}

Mp4Encoder::Mp4Encoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because the unique_ptr needs the complete State type to delete it.
Mp4Encoder::~Mp4Encoder() = default;

// An early return drops `s`, whose destructor frees whatever was built so far. The order matters:
// a codec is opened before its stream copies its parameters, and the header is written once both
// streams exist.
std::unique_ptr<Mp4Encoder> Mp4Encoder::Open(const std::filesystem::path& path,
                                             const engine::VideoRecordingSettings& settings,
                                             std::string& error, const std::string& preset) {
  // 4:2:0 chroma has half the width and height of the picture, so an odd size would not divide
  // evenly.
  if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 != 0 ||
      settings.height % 2 != 0) {
    error = "video size must be positive and even, not " + std::to_string(settings.width) + "x" +
            std::to_string(settings.height);
    return nullptr;
  }
  // The sample rate is checked only when there is sound.
  if (settings.frameRate <= 0 || settings.audioChannels < 0 || settings.audioChannels > 2 ||
      (settings.audioChannels > 0 && settings.audioSampleRate <= 0)) {
    error = "unsupported frame rate or audio format";
    return nullptr;
  }
  // The codecs' statistics are not the app's log; their errors come back as return codes.
  av_log_set_level(AV_LOG_ERROR);
  auto s = std::make_unique<State>();
  s->finalPath = path;
  s->partialPath = path;
  // Appends to the name without a separator: "clip.mp4" becomes "clip.mp4.partial". That extension
  // no longer tells the format, so the muxer is asked for by name below.
  s->partialPath += ".partial";
  s->settings = settings;

  int rc = avformat_alloc_output_context2(&s->format, nullptr, "mp4", nullptr);
  if (rc < 0 || !s->format) {
    error = AvError("mp4 muxer", rc);
    return nullptr;
  }
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (!h264) {
    error = "no libx264 encoder in this FFmpeg";
    return nullptr;
  }
  s->video.reset(avcodec_alloc_context3(h264));
  AVCodecContext* v = s->video.get();
  v->width = settings.width;
  v->height = settings.height;
  // One tick per frame, so a frame's index serves directly as its timestamp.
  v->time_base = AVRational{1, settings.frameRate};
  v->framerate = AVRational{settings.frameRate, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->bit_rate = settings.videoBitRate;
  // Frames between key frames: 30 fps with a 2 second interval gives 60. An interval of zero or
  // less counts as one second.
  v->gop_size = settings.frameRate * std::max(1, settings.keyFrameIntervalSeconds);
  v->thread_count = Threads();
  // MP4 stores the codec's parameter sets once in the file header instead of in the stream. The
  // flag must be set before the codec is opened.
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(v->priv_data, "preset", preset.c_str(), 0);
  av_opt_set(v->priv_data, "tune", kTune, 0);
  rc = avcodec_open2(v, h264, nullptr);
  if (rc < 0) {
    error = AvError("opening libx264", rc);
    return nullptr;
  }
  s->videoStream = avformat_new_stream(s->format, nullptr);
  // Copies what opening the codec produced, including those parameter sets, so it cannot move
  // above avcodec_open2.
  avcodec_parameters_from_context(s->videoStream->codecpar, v);
  s->videoStream->time_base = v->time_base;
  s->videoStream->avg_frame_rate = v->framerate;

  if (settings.audioChannels > 0) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) {
      error = "no AAC encoder in this FFmpeg";
      return nullptr;
    }
    s->audio.reset(avcodec_alloc_context3(aac));
    AVCodecContext* a = s->audio.get();
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a->sample_rate = settings.audioSampleRate;
    av_channel_layout_default(&a->ch_layout, settings.audioChannels);
    a->bit_rate = 128000;
    a->time_base = AVRational{1, settings.audioSampleRate};
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(a, aac, nullptr);
    if (rc < 0) {
      error = AvError("opening the AAC encoder", rc);
      return nullptr;
    }
    s->audioStream = avformat_new_stream(s->format, nullptr);
    avcodec_parameters_from_context(s->audioStream->codecpar, a);
    s->audioStream->time_base = a->time_base;
    s->samples.reset(av_frame_alloc());
    s->samples->format = AV_SAMPLE_FMT_FLTP;
    s->samples->sample_rate = a->sample_rate;
    av_channel_layout_copy(&s->samples->ch_layout, &a->ch_layout);
    // The encoder sets its frame size when it is opened; the buffer is made for a full frame.
    s->samples->nb_samples = a->frame_size;
    rc = av_frame_get_buffer(s->samples.get(), 0);
    if (rc < 0) {
      error = AvError("audio frame", rc);
      return nullptr;
    }
    // WriteAudio takes its channel count from this size.
    s->pendingAudio.resize(static_cast<std::size_t>(settings.audioChannels));
  }

  s->yuv.reset(av_frame_alloc());
  s->yuv->format = AV_PIX_FMT_YUV420P;
  s->yuv->width = settings.width;
  s->yuv->height = settings.height;
  rc = av_frame_get_buffer(s->yuv.get(), 0);
  if (rc < 0) {
    error = AvError("video frame", rc);
    return nullptr;
  }
  // Input and output sizes are equal, so only the pixel format changes.
  s->scaler.reset(sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                                 settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr));
  s->packet.reset(av_packet_alloc());
  if (!s->scaler || !s->packet) {
    error = "out of memory setting up the encoder";
    return nullptr;
  }

  std::error_code ec;
  // A failure here is not reported by itself, since avio_open then fails and gives the error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  rc = avio_open(&s->format->pb, s->partialPath.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    error = AvError("creating " + s->partialPath.string(), rc);
    s->partialPath.clear();  // nothing was created
    return nullptr;
  }
  rc = avformat_write_header(s->format, nullptr);
  if (rc < 0) {
    error = AvError("writing " + s->partialPath.string(), rc);
    return nullptr;
  }
  s->headerWritten = true;
  return std::unique_ptr<Mp4Encoder>(new Mp4Encoder(std::move(s)));
}

// `index` becomes the timestamp: at 30 fps, index 45 is shown at 1.5 seconds.
bool Mp4Encoder::WriteVideoFrame(const engine::Bitmap& frame, std::int64_t index,
                                 std::string& error) {
  State& s = *state_;
  if (frame.width() != s.settings.width || frame.height() != s.settings.height) {
    error = "frame of " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
            " in a " + std::to_string(s.settings.width) + "x" + std::to_string(s.settings.height) +
            " video";
    return false;
  }
  // The encoder may still refer to the last picture, which must not be drawn over.
  int rc = av_frame_make_writable(s.yuv.get());
  if (rc < 0) {
    error = AvError("video frame", rc);
    return false;
  }
  const std::uint8_t* source[1] = {frame.bytes()};
  // Bytes per row at four bytes a pixel, with no padding: 2880 for a width of 720.
  const int stride[1] = {frame.width() * 4};
  sws_scale(s.scaler.get(), source, stride, 0, frame.height(), s.yuv->data, s.yuv->linesize);
  s.yuv->pts = index;
  return s.Encode(s.video.get(), s.videoStream, s.yuv.get(), error);
}

// Without an audio track the samples are accepted and dropped. Input may come in pieces of any
// length, but a group lacking a sample for some channel is not queued: in stereo, five floats add
// two samples per channel.
bool Mp4Encoder::WriteAudio(std::span<const float> interleaved, std::string& error) {
  State& s = *state_;
  if (!s.audio) return true;
  const std::size_t channels = s.pendingAudio.size();
  for (std::size_t i = 0; i + channels <= interleaved.size(); i += channels) {
    for (std::size_t c = 0; c < channels; ++c) s.pendingAudio[c].push_back(interleaved[i + c]);
  }
  const auto frameSize = static_cast<std::size_t>(s.audio->frame_size);
  // The queues grow and shrink together, so the first one speaks for all. With a frame size of
  // 1024, 2500 queued samples give two frames and leave 452 for the next call or for Close.
  while (s.pendingAudio[0].size() >= frameSize) {
    if (!s.EncodeAudioFrame(static_cast<int>(frameSize), error)) return false;
  }
  return true;
}

// Calling it again after a success does nothing and returns true. After a failure `closed` stays
// false, so the destructor removes the partial file.
bool Mp4Encoder::Close(std::string& error) {
  State& s = *state_;
  if (s.closed) return true;
  if (s.audio && !s.pendingAudio[0].empty() &&
      !s.EncodeAudioFrame(static_cast<int>(s.pendingAudio[0].size()), error)) {
    return false;
  }
  // A null frame starts draining, after which the encoder takes no more frames; the audio
  // remainder therefore goes in before its own flush.
  if (!s.Encode(s.video.get(), s.videoStream, nullptr, error)) return false;
  if (s.audio && !s.Encode(s.audio.get(), s.audioStream, nullptr, error)) return false;
  int rc = av_write_trailer(s.format);
  if (rc < 0) {
    error = AvError("finishing " + s.partialPath.string(), rc);
    return false;
  }
  // Writes are buffered, so a full disk may show only in this stored error. It must be read before
  // avio_closep frees `pb`.
  if (s.format->pb->error < 0) {
    error = AvError("writing " + s.partialPath.string(), s.format->pb->error);
    return false;
  }
  rc = avio_closep(&s.format->pb);
  if (rc < 0) {
    error = AvError("closing " + s.partialPath.string(), rc);
    return false;
  }
  std::error_code ec;
  // Both names are in one directory, so the rename does not cross file systems, and it replaces an
  // existing file of the final name.
  std::filesystem::rename(s.partialPath, s.finalPath, ec);
  if (ec) {
    error = "moving " + s.partialPath.string() + " into place: " + ec.message();
    return false;
  }
  s.closed = true;
  return true;
}

}  // namespace lumora::platform

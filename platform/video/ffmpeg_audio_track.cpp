/*
 * Reads a video file once from start to end and collects its sound as interleaved float samples.
 * DecodeAudioTrack opens the file and the decoder, then pushes the packets of the chosen stream
 * through a TrackDecoder, which decodes them, converts them and appends to one growing buffer.
 * Setup must succeed before the first Feed, a null packet must come last to flush the decoder, and
 * Take then empties the buffer.
 */
#include "platform/video/ffmpeg_audio_track.h"

#include <vector>

#include "engine/audio/audio_clip.h"
#include "platform/video/ffmpeg_handles.h"

namespace lumora::platform::video {
namespace {

// A longer sound track is not a lesson video's; refusing it keeps a hostile header from
// asking for gigabytes.
constexpr double kMaxSeconds = 600.0;

class TrackDecoder {
 public:
  TrackDecoder(AVCodecContext& codec, int channels)
      : codec_(codec), channels_(channels), frame_(av_frame_alloc()) {}

  // Input and output share one sample rate, so the resampler changes just the sample format and
  // the channel layout.
  bool Setup(std::string& error) {
    AVChannelLayout out;
    av_channel_layout_default(&out, channels_);
    SwrContext* raw = nullptr;
    int r =
        swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLT, codec_.sample_rate, &codec_.ch_layout,
                            codec_.sample_fmt, codec_.sample_rate, 0, nullptr);
    resampler_.reset(raw);
    if (r >= 0) r = swr_init(resampler_.get());
    if (r < 0 || !frame_) {
      error = "cannot convert the sound track: " + AvErrorText(r);
      return false;
    }
    return true;
  }

  // Sends one packet (null: the end) and keeps what comes out.
  bool Feed(const AVPacket* packet, std::string& error) {
    if (int r = avcodec_send_packet(&codec_, packet); r < 0 && r != AVERROR_EOF) {
      error = "the sound track does not decode: " + AvErrorText(r);
      return false;
    }
    // Drains the decoder until it asks for more input, so that the next send is not refused with
    // EAGAIN.
    for (;;) {
      int r = avcodec_receive_frame(&codec_, frame_.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = "the sound track does not decode: " + AvErrorText(r);
        return false;
      }
      if (!Convert(error)) return false;
    }
  }

  std::vector<float> Take() { return std::move(samples_); }

 private:
  bool Convert(std::string& error) {
    // Counted per channel, not in floats. With 1000 stereo samples held and a 1024-sample frame,
    // the buffer grows to (1000 + 1088) * 2 = 4176 floats, writing starts at float 2000, and the
    // last resize trims it to 4048.
    const std::size_t have = samples_.size() / static_cast<std::size_t>(channels_);
    const auto room = static_cast<std::size_t>(frame_->nb_samples) + 64;
    // Tested before the resize, so the buffer stays bounded whatever length the file turns out to
    // have.
    if (static_cast<double>(have + room) > kMaxSeconds * codec_.sample_rate) {
      error =
          "the sound track is longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
      return false;
    }
    samples_.resize((have + room) * static_cast<std::size_t>(channels_));
    auto* out = reinterpret_cast<std::uint8_t*>(samples_.data() + have * channels_);
    int got =
        swr_convert(resampler_.get(), &out, static_cast<int>(room),
                    const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
    if (got < 0) {
      error = "cannot convert the sound track: " + AvErrorText(got);
      return false;
    }
    samples_.resize((have + static_cast<std::size_t>(got)) * static_cast<std::size_t>(channels_));
    return true;
  }

  // Held by reference: the codec context must outlive this object.
  AVCodecContext& codec_;
  int channels_;
  FramePtr frame_;
  ResamplerPtr resampler_;
  std::vector<float> samples_;
};

}  // namespace

std::shared_ptr<engine::AudioClip> DecodeAudioTrack(const std::string& path, std::string& error) {
  FormatPtr format = OpenFormat(path, error);
  if (!format) return nullptr;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // Leaves error untouched, which is how the caller tells a silent video from a broken one; error
  // must therefore be empty on entry.
  if (index < 0) return nullptr;
  CodecPtr codec = OpenDecoder(*format, index, 1, error);
  if (!codec) return nullptr;
  if (codec->sample_rate <= 0 || codec->sample_rate > 384000 || codec->ch_layout.nb_channels <= 0) {
    error = "the sound track has no usable rate or channels";
    return nullptr;
  }
  const int channels = codec->ch_layout.nb_channels >= 2 ? 2 : 1;
  TrackDecoder decoder(*codec, channels);
  if (!decoder.Setup(error)) return nullptr;
  PacketPtr packet(av_packet_alloc());
  for (;;) {
    int r = av_read_frame(format.get(), packet.get());
    if (r == AVERROR_EOF) break;
    if (r < 0) {
      error = "cannot read the sound track: " + AvErrorText(r);
      return nullptr;
    }
    const bool ours = packet->stream_index == index;
    const bool fed = !ours || decoder.Feed(packet.get(), error);
    // Released before the result is tested, so a failed Feed does not keep the packet's data.
    av_packet_unref(packet.get());
    if (!fed) return nullptr;
  }
  if (!decoder.Feed(nullptr, error)) return nullptr;
  std::vector<float> samples = decoder.Take();
  if (samples.empty()) return nullptr;
  return std::make_shared<engine::AudioClip>(path, channels, codec->sample_rate,
                                             std::move(samples));
}

}  // namespace lumora::platform::video

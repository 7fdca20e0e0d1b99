/*
 * Opens files and decoders through FFmpeg and turns its error codes into text. The openers wrap a
 * raw object in its owning handle as soon as it exists, so a later step that fails can simply
 * return null and the handle frees what was built.
 */
#include "platform/video/ffmpeg_handles.h"

namespace lumora::platform::video {

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

FormatPtr OpenFormat(const std::string& path, std::string& error) {
  AVFormatContext* raw = nullptr;
  if (int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); r < 0) {
    error = "cannot open the video: " + AvErrorText(r);
    return nullptr;
  }
  // A failed avformat_open_input frees the context itself, so ownership starts here.
  FormatPtr format(raw);
  if (int r = avformat_find_stream_info(format.get(), nullptr); r < 0) {
    error = "cannot read the video's streams: " + AvErrorText(r);
    return nullptr;
  }
  return format;
}

CodecPtr OpenDecoder(AVFormatContext& format, int index, int threads, std::string& error) {
  const AVCodecParameters* params = format.streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(params->codec_id);
  if (!codec) {
    error = std::string("no decoder for ") + avcodec_get_name(params->codec_id);
    return nullptr;
  }
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context) {
    error = "out of memory";
    return nullptr;
  }
  if (int r = avcodec_parameters_to_context(context.get(), params); r < 0) {
    error = "bad stream parameters: " + AvErrorText(r);
    return nullptr;
  }
  // Must be set before avcodec_open2, which creates the decoding threads.
  context->thread_count = threads;
  if (int r = avcodec_open2(context.get(), codec, nullptr); r < 0) {
    error = std::string("cannot open the ") + codec->name + " decoder: " + AvErrorText(r);
    return nullptr;
  }
  return context;
}

}  // namespace lumora::platform::video

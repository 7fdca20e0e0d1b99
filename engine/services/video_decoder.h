#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/bitmap.h"

namespace lumora::engine {

class AudioClip;

// What a video file says about itself.
struct VideoInfo {
  int width = 0;
  int height = 0;
  double frameRate = 0.0;       // pictures per second
  std::int64_t frameCount = 0;  // pictures in the file
  bool hasAudio = false;

  double duration() const { return frameRate > 0.0 ? frameCount / frameRate : 0.0; }
};

// One decoded picture: its place in the file (0 .. frameCount - 1) and its RGBA pixels.
struct VideoFrame {
  std::int64_t index = 0;
  Bitmap image;
};

// An open video whose pictures a decoder thread prepares ahead of use. After the last picture
// it starts again from the first, so a looping player never waits at the seam. Called from
// the main thread only.
class VideoStream {
 public:
  virtual ~VideoStream() = default;

  virtual const VideoInfo& info() const = 0;
  // The whole sound track, decoded once at opening; null when the file has none.
  virtual std::shared_ptr<AudioClip> audio() const = 0;
  // The next picture in file order. Waits for the decoder when it is not ready yet, so the
  // pictures shown depend on the clock alone. nullopt once the file failed to decode
  // (error() says why).
  virtual std::optional<VideoFrame> NextFrame() = 0;
  // The next NextFrame() gives picture 0.
  virtual void Rewind() = 0;
  // Gives back a picture's memory for a later one; a stream may ignore it.
  virtual void Recycle(Bitmap image) { (void)image; }
  virtual const std::string& error() const = 0;
};

// Opens video files (MP4 with H.264 and AAC, and whatever else the decoder reads).
class VideoDecoding {
 public:
  virtual ~VideoDecoding() = default;
  // The stream, or null with the reason in `error` (missing, not a video, unreadable).
  virtual std::unique_ptr<VideoStream> Open(const std::filesystem::path& path,
                                            std::string& error) = 0;
};

}  // namespace lumora::engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/services/video_recorder.h"

namespace lumora::platform {

// Writes one MP4 file: H.264 video (libx264) and, with audio channels, AAC sound. The file is
// written beside its final name and renamed into place by a successful Close, so a failed or
// abandoned encode leaves nothing behind. Not thread-safe: one thread drives an encoder.
class Mp4Encoder {
 public:
  // The x264 speed preset; the default keeps a 720x1280 stream ahead of real time on two cores.
  static constexpr const char* kDefaultPreset = "veryfast";
  // A recording is encoded as it is made: no look-ahead or B-frames holding pictures back, and
  // the threads share each picture by slices instead of each holding pictures of its own.
  static constexpr const char* kTune = "zerolatency";
  // Encoding threads: one per core this process may run on, up to four, which keep a
  // 1080x1920 recording ahead of real time; more only add memory.
  static int Threads();

  static std::unique_ptr<Mp4Encoder> Open(const std::filesystem::path& path,
                                          const engine::VideoRecordingSettings& settings,
                                          std::string& error,
                                          const std::string& preset = kDefaultPreset);
  ~Mp4Encoder();  // without a successful Close: the partial file is removed
  Mp4Encoder(const Mp4Encoder&) = delete;
  Mp4Encoder& operator=(const Mp4Encoder&) = delete;

  // A picture of the settings' size (top row first) for frame number `index` on the frame
  // rate's clock; indices must grow.
  bool WriteVideoFrame(const engine::Bitmap& frame, std::int64_t index, std::string& error);
  // Interleaved samples in -1..1 in the settings' channel count, following the ones before.
  bool WriteAudio(std::span<const float> interleaved, std::string& error);
  // Flushes both encoders, finishes the file and moves it to its final name.
  bool Close(std::string& error);

  struct State;

 private:
  explicit Mp4Encoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lumora::platform

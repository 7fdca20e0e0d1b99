#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/render/bitmap.h"

namespace lumora::engine {

struct VideoRecordingSettings {
  int width = 0;   // even, as the encoder needs
  int height = 0;  // even
  int frameRate = 30;
  int audioSampleRate = 48000;
  int audioChannels = 2;  // 0: no audio stream
  int videoBitRate = 5909760;
  int keyFrameIntervalSeconds = 3;
  double maxSeconds = 10.0;  // frames and samples past this are not recorded
};

// The outcome of a finished recording: the file's full path, or why there is none (then no
// file, not even a partial one, is left behind).
struct VideoRecordingResult {
  std::string path;
  std::string error;
  bool ok() const { return error.empty(); }
};

// One recording in progress. Frames and samples are handed over on the main thread and encoded
// elsewhere; the result of Finish arrives through the recorder's Poll, on the main thread.
class VideoRecording {
 public:
  virtual ~VideoRecording() = default;
  // One picture (top row first, the settings' size) shown from `seconds` on, on the recording's
  // own clock (0 = its start). Frames that do not advance the frame rate's clock are skipped.
  virtual void AddFrame(Bitmap frame, double seconds) = 0;
  // A picture the encoder is done with, for the next frame to be read into; empty when there
  // is none. Reusing it spares allocating and clearing a full-screen picture every frame.
  virtual Bitmap TakeSparePicture() { return {}; }
  // Interleaved samples in -1..1 in the settings' format, following the ones before.
  virtual void AddAudio(std::span<const float> interleaved) = 0;
  // No more frames or samples; `onDone` runs once, in a later Poll. A second call is ignored.
  virtual void Finish(std::function<void(const VideoRecordingResult&)> onDone) = 0;
};

// Makes MP4 files from a camera's frames and the app's own sound.
class VideoRecorder {
 public:
  virtual ~VideoRecorder() = default;
  // Null, with the reason in `error`, when a recording cannot be started.
  virtual std::unique_ptr<VideoRecording> Start(const VideoRecordingSettings& settings,
                                                std::string& error) = 0;
  // Runs the completions of finished recordings, in the order they finished.
  virtual void Poll() = 0;
};

}  // namespace lumora::engine

#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/video_recorder.h"

namespace lumora::platform {

// Records MP4 files into its output folder ("recording_<n>.mp4", never over an existing file).
// Each recording encodes on a worker thread of its own; the main thread only hands frames and
// samples over. When the encoder falls more than a few frames behind, AddFrame waits for it
// rather than dropping pictures or growing without bound. Completions run in Poll.
class FfmpegVideoRecorder final : public engine::VideoRecorder {
 public:
  explicit FfmpegVideoRecorder(std::filesystem::path outputFolder, std::string preset = "veryfast");
  // Completions not yet polled are dropped; recordings may outlive the recorder.
  ~FfmpegVideoRecorder() override;

  std::unique_ptr<engine::VideoRecording> Start(const engine::VideoRecordingSettings& settings,
                                                std::string& error) override;
  void Poll() override;

  // Whether a finished recording is still being written.
  bool finishing() const;
  // Waits until none is, at most `timeout`: for runs with nothing else to wait for (a headless
  // session races ahead of the encoder otherwise).
  void WaitForFinished(std::chrono::milliseconds timeout);

  struct Shared;

 private:
  std::filesystem::path folder_;
  std::string preset_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace lumora::platform

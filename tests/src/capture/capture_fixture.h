#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/services/media_sharing.h"
#include "engine/services/photo_writer.h"
#include "engine/services/service_pumps.h"
#include "engine/services/video_recorder.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "src/app/shell_fixture.h"
#include "src/capture/camera_record_button.h"
#include "src/capture/media_capture.h"
#include "src/capture/record_button_events.h"
#include "src/ui/toast.h"

namespace lumora::testing {

// Recordings that count what they were given and finish in the poll after Finish, with the
// outcome the test chose.
class FakeRecorder final : public engine::VideoRecorder {
 public:
  // What a recording was given; kept by the recorder after the capture drops the recording.
  struct Stats {
    engine::VideoRecordingSettings settings;
    int frames = 0;
    double lastFrameTime = -1;
    std::size_t samples = 0;
    int finishCalls = 0;
  };
  struct Recording final : engine::VideoRecording {
    FakeRecorder* owner;
    std::shared_ptr<Stats> stats;
    void AddFrame(engine::Bitmap, double seconds) override {
      ++stats->frames;
      stats->lastFrameTime = seconds;
    }
    void AddAudio(std::span<const float> interleaved) override {
      stats->samples += interleaved.size();
    }
    void Finish(std::function<void(const engine::VideoRecordingResult&)> onDone) override {
      if (stats->finishCalls++ > 0) return;
      owner->pending.push_back(std::move(onDone));
    }
  };

  std::unique_ptr<engine::VideoRecording> Start(const engine::VideoRecordingSettings& s,
                                                std::string& error) override {
    if (!startError.empty()) {
      error = startError;
      return nullptr;
    }
    auto r = std::make_unique<Recording>();
    r->owner = this;
    r->stats = std::make_shared<Stats>();
    r->stats->settings = s;
    started.push_back(r->stats);
    return r;
  }
  void Poll() override {
    auto done = std::move(pending);
    pending.clear();
    for (auto& f : done) {
      const std::string path = "/videos/recording_" + std::to_string(++finished) + ".mp4";
      f(finishError.empty() ? engine::VideoRecordingResult{path, ""}
                            : engine::VideoRecordingResult{"", finishError});
    }
  }

  std::string startError, finishError;
  std::vector<std::shared_ptr<Stats>> started;
  std::vector<std::function<void(const engine::VideoRecordingResult&)>> pending;
  int finished = 0;
};

class FakePhotoWriter final : public engine::PhotoWriter {
 public:
  std::string WritePng(const std::string& path, const engine::Bitmap& image) override {
    if (!failWith.empty()) return failWith;
    written.push_back(path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << "png " << image.width() << "x" << image.height();
    return {};
  }
  std::string failWith;
  std::vector<std::string> written;
};

class FakeSharing final : public engine::GallerySaver, public engine::ShareSheet {
 public:
  std::string SaveToGallery(const std::string& source, const std::string& album,
                            const std::string& name) override {
    saved.push_back(album + "/" + name + " <- " + source);
    return {};
  }
  std::string Share(const engine::ShareRequest& request) override {
    shared.push_back(request);
    return {};
  }
  std::vector<std::string> saved;
  std::vector<engine::ShareRequest> shared;
};

// The shell with a toast and a lens: a camera, and a canvas holding the record button with
// its capture, over fake recorder, photo writer and gallery services and a temp data folder.
class CaptureFixture : public ShellFixture {
 public:
  CaptureFixture();
  ~CaptureFixture();

  // Press, wait `seconds` of frames, release, then run `after` seconds more.
  void Hold(double seconds, double after = 0.5);
  // MediaPreviewPanel objects alive in the world.
  std::size_t PanelCount() const;

  std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
  std::shared_ptr<FakePhotoWriter> photos = std::make_shared<FakePhotoWriter>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<engine::ManualWallClock> wallClock =
      std::make_shared<engine::ManualWallClock>(1797530068.0);
  std::filesystem::path dataDir;
  Toast* toast = nullptr;
  engine::Camera* camera = nullptr;
  CameraRecordButton* button = nullptr;
  engine::Material* ringMaterial = nullptr;  // the authored one the button's graphic carries
  MediaCapture* capture = nullptr;
  int opened = 0, closed = 0;
};

}  // namespace lumora::testing

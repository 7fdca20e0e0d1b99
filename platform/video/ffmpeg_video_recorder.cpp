/*
 * Records pictures and sound to MP4 without encoding on the caller's thread. Start picks an unused
 * file name and opens an encoder, which moves to the worker thread of a new FfmpegRecording. The
 * recording's methods place frames, samples and one end item in a queue; the worker writes them in
 * that order, settles the file and, after Finish, posts the result to Shared, from where Poll runs
 * the completion. The queue and Shared have a mutex each, and no method holds both at once.
 */
#include "platform/video/ffmpeg_video_recorder.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/video/mp4_encoder.h"

namespace lumora::platform {

using engine::VideoRecordingResult;
using Completion = std::function<void(const VideoRecordingResult&)>;

// What the recorder and its recordings' workers share: finished results waiting for Poll. Each
// recording joins its worker when it goes, so no thread outlives the recording that made it.
struct FfmpegVideoRecorder::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  int finishing = 0;  // recordings told to finish whose answer is not in `done` yet
  std::vector<std::pair<Completion, VideoRecordingResult>> done;
};

namespace {

constexpr std::size_t kMaxQueuedFrames = 6;

struct QueuedFrame {
  engine::Bitmap image;
  std::int64_t first, last;  // frame numbers this picture fills
};
struct QueuedAudio {
  std::vector<float> samples;
};
struct QueuedEnd {
  bool keep;  // false: the recording was dropped unfinished, remove the file
};
using QueuedItem = std::variant<QueuedFrame, QueuedAudio, QueuedEnd>;

class FfmpegRecording final : public engine::VideoRecording {
 public:
  FfmpegRecording(std::unique_ptr<Mp4Encoder> encoder, std::filesystem::path path,
                  const engine::VideoRecordingSettings& settings,
                  std::shared_ptr<FfmpegVideoRecorder::Shared> shared)
      : settings_(settings),
        maxFrames_(
            static_cast<std::int64_t>(std::llround(settings.maxSeconds * settings.frameRate))),
        maxSamples_(static_cast<std::int64_t>(
                        std::llround(settings.maxSeconds * settings.audioSampleRate)) *
                    settings.audioChannels),
        shared_(std::move(shared)) {
    // Started last, when the fields it uses through this are ready. The encoder belongs to the
    // worker from here on.
    worker_ = std::thread([this, encoder = std::move(encoder), path = std::move(path)]() mutable {
      Run(std::move(encoder), std::move(path));
    });
  }

  ~FfmpegRecording() override {
    // Without an end item the worker would wait for ever and join would not return. After Finish
    // the join lasts until the queued pictures are encoded.
    if (!finished_) Push(QueuedEnd{false});
    worker_.join();
  }

  void AddFrame(engine::Bitmap frame, double seconds) override {
    if (finished_) return;
    // The small addend keeps rounding from losing a picture: a time that works out at 2.9999999
    // frames still counts as frame 3.
    const auto index = static_cast<std::int64_t>(std::floor(seconds * settings_.frameRate + 1e-6));
    // A second picture for a number already filled is dropped.
    if (index < nextFrame_ || nextFrame_ >= maxFrames_) return;
    // A picture that arrives late also fills the frames it missed, so the video keeps time.
    QueuedFrame item{std::move(frame), nextFrame_, std::min(index, maxFrames_ - 1)};
    // With nextFrame_ at 3 and index 5, the item covers 3 to 5 and nextFrame_ becomes 6.
    nextFrame_ = item.last + 1;
    Push(std::move(item));
  }

  engine::Bitmap TakeSparePicture() override {
    std::lock_guard lock(mutex_);
    return std::exchange(spare_, {});
  }

  void AddAudio(std::span<const float> interleaved) override {
    if (finished_ || settings_.audioChannels <= 0 || samplesTaken_ >= maxSamples_) return;
    // The block that crosses the time limit is cut to what still fits.
    const auto take = std::min<std::int64_t>(static_cast<std::int64_t>(interleaved.size()),
                                             maxSamples_ - samplesTaken_);
    samplesTaken_ += take;
    Push(QueuedAudio{std::vector<float>(interleaved.begin(), interleaved.begin() + take)});
  }

  void Finish(Completion onDone) override {
    if (finished_) return;
    {
      // The completion and the count must both be in place before the end item is pushed, since
      // the worker may answer at once; counted later, finishing could drop below zero.
      std::lock_guard lock(mutex_);
      onDone_ = std::move(onDone);
    }
    {
      std::lock_guard lock(shared_->mutex);
      ++shared_->finishing;
    }
    Push(QueuedEnd{true});
  }

 private:
  void Push(QueuedItem item) {
    if (std::holds_alternative<QueuedEnd>(item)) finished_ = true;
    std::unique_lock lock(mutex_);
    if (std::holds_alternative<QueuedFrame>(item)) {
      // Pictures wait for room; audio and the end item do not. The worker goes on popping after an
      // encoder error, so this wait still ends.
      space_.wait(lock, [this] { return queuedFrames_ < kMaxQueuedFrames; });
      ++queuedFrames_;
    }
    queue_.push_back(std::move(item));
    ready_.notify_one();
  }

  void Run(std::unique_ptr<Mp4Encoder> encoder, std::filesystem::path path) {
    std::string error;
    bool keep = false;
    for (;;) {
      QueuedItem item;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        item = std::move(queue_.front());
        queue_.pop_front();
        if (std::holds_alternative<QueuedFrame>(item)) {
          // Lowered on removal, not after encoding: six pictures can wait beside the one being
          // written.
          --queuedFrames_;
          space_.notify_one();
        }
      }
      if (auto* end = std::get_if<QueuedEnd>(&item)) {
        keep = end->keep;
        break;
      }
      if (!error.empty()) continue;  // a failed encoder only drains the queue
      if (auto* frame = std::get_if<QueuedFrame>(&item)) {
        for (auto n = frame->first; n <= frame->last && error.empty(); ++n) {
          encoder->WriteVideoFrame(frame->image, n, error);
        }
        std::lock_guard lock(mutex_);
        // Handed back only after the last write that reads it.
        spare_ = std::move(frame->image);
      } else if (auto* audio = std::get_if<QueuedAudio>(&item)) {
        encoder->WriteAudio(audio->samples, error);
      }
    }
    if (keep && error.empty() && framesTaken() == 0) error = "no frames were recorded";
    if (keep && error.empty()) encoder->Close(error);
    // Done before the result is posted, so the completion finds the file in its final state.
    encoder.reset();  // removes the partial file unless Close moved it into place
    Completion onDone;
    {
      std::lock_guard lock(mutex_);
      onDone = std::move(onDone_);
    }
    std::lock_guard lock(shared_->mutex);
    // A dropped recording was never counted in finishing, so it must not lower the count.
    if (keep) {
      if (onDone) {
        shared_->done.emplace_back(std::move(onDone),
                                   VideoRecordingResult{error.empty() ? path.string() : "", error});
      }
      --shared_->finishing;
      shared_->changed.notify_all();
    }
  }

  // Read by the worker after the end item: the main thread wrote it before pushing that item.
  std::int64_t framesTaken() const { return nextFrame_; }

  engine::VideoRecordingSettings settings_;
  // maxSamples_ counts the floats of all channels: 10 s of stereo at 48000 Hz is 960000, and 10 s
  // at 30 pictures a second makes maxFrames_ 300.
  std::int64_t maxFrames_, maxSamples_;
  std::int64_t nextFrame_ = 0;
  std::int64_t samplesTaken_ = 0;
  bool finished_ = false;

  std::mutex mutex_;
  std::condition_variable ready_, space_;
  std::deque<QueuedItem> queue_;
  std::size_t queuedFrames_ = 0;
  engine::Bitmap spare_;  // the last picture encoded, for the main thread to read the next into
  Completion onDone_;
  std::shared_ptr<FfmpegVideoRecorder::Shared> shared_;
  std::thread worker_;
};

}  // namespace

FfmpegVideoRecorder::FfmpegVideoRecorder(std::filesystem::path outputFolder, std::string preset)
    : folder_(std::move(outputFolder)),
      preset_(std::move(preset)),
      shared_(std::make_shared<Shared>()) {}

FfmpegVideoRecorder::~FfmpegVideoRecorder() = default;

std::unique_ptr<engine::VideoRecording> FfmpegVideoRecorder::Start(
    const engine::VideoRecordingSettings& settings, std::string& error) {
  std::filesystem::path path;
  std::error_code ec;
  for (int n = 1;; ++n) {
    path = folder_ / ("recording_" + std::to_string(n) + ".mp4");
    auto partial = path;
    partial += ".partial";
    // A number is taken if either file exists: with recording_1.mp4 and recording_2.mp4.partial
    // present, the loop settles on 3.
    if (!std::filesystem::exists(path, ec) && !std::filesystem::exists(partial, ec)) break;
  }
  auto encoder = Mp4Encoder::Open(path, settings, error, preset_);
  if (!encoder) return nullptr;
  return std::make_unique<FfmpegRecording>(std::move(encoder), path, settings, shared_);
}

bool FfmpegVideoRecorder::finishing() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->finishing > 0;
}

void FfmpegVideoRecorder::WaitForFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, timeout, [this] { return shared_->finishing == 0; });
}

void FfmpegVideoRecorder::Poll() {
  std::vector<std::pair<Completion, VideoRecordingResult>> done;
  {
    std::lock_guard lock(shared_->mutex);
    done.swap(shared_->done);
  }
  // Run without the lock, because a completion that calls Finish on another recording takes the
  // same mutex.
  for (auto& [onDone, result] : done) onDone(result);
}

}  // namespace lumora::platform

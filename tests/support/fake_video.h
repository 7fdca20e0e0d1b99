#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/services/video_decoder.h"

namespace lumora::testing {

// Videos that exist by path only: each picture is a plain colour whose red channel is its
// index, so a test sees which picture a player shows. A file may carry a sound track, and
// may be set to fail at a given picture.
class FakeVideoDecoding final : public engine::VideoDecoding {
 public:
  struct File {
    engine::VideoInfo info;
    int failAtFrame = -1;
  };

  std::map<std::string, File> files;
  int opened = 0;
  int decoded = 0;   // pictures handed out, over all streams
  int recycled = 0;  // pictures given back for reuse

  void Add(const std::string& path, int width, int height, double fps, std::int64_t frames,
           bool withAudio = false) {
    files[path] = File{{width, height, fps, frames, withAudio}};
  }

  std::unique_ptr<engine::VideoStream> Open(const std::filesystem::path& path,
                                            std::string& error) override {
    const auto it = files.find(path.string());
    if (it == files.end()) {
      error = "no such file";
      return nullptr;
    }
    ++opened;
    return std::make_unique<Stream>(it->second, *this);
  }

 private:
  class Stream final : public engine::VideoStream {
   public:
    Stream(File file, FakeVideoDecoding& owner) : file_(file), owner_(owner) {
      if (file.info.hasAudio) {
        audio_ = std::make_shared<engine::AudioClip>(
            "track", 1, 1000,
            std::vector<float>(static_cast<std::size_t>(file.info.duration() * 1000), 0.1f));
      }
    }
    const engine::VideoInfo& info() const override { return file_.info; }
    std::shared_ptr<engine::AudioClip> audio() const override { return audio_; }
    std::optional<engine::VideoFrame> NextFrame() override {
      if (next_ == file_.failAtFrame) {
        error_ = "picture " + std::to_string(next_) + " does not decode";
        return std::nullopt;
      }
      const std::int64_t index = next_;
      next_ = (next_ + 1) % file_.info.frameCount;
      const auto red = static_cast<std::uint8_t>(index);
      ++owner_.decoded;
      return engine::VideoFrame{
          index, engine::Bitmap(file_.info.width, file_.info.height, {red, 0, 0, 255})};
    }
    void Rewind() override { next_ = 0; }
    void Recycle(engine::Bitmap) override { ++owner_.recycled; }
    const std::string& error() const override { return error_; }

   private:
    File file_;
    FakeVideoDecoding& owner_;
    std::shared_ptr<engine::AudioClip> audio_;
    std::int64_t next_ = 0;
    std::string error_;
  };
};

}  // namespace lumora::testing

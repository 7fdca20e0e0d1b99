#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/services/video_decoder.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

class AudioSource;
class RawImage;
class WebRequest;

// Plays a video file or web address onto a texture, with its sound track through an audio
// source. Pictures are taken from the decoder in the frame poll and paced by the world's
// clock, so a run on the fixed clock shows the same picture at the same frame every time.
// A web address is downloaded once into the video cache under the persistent-data folder;
// only a complete download is kept.
class VideoPlayer : public Component {
 public:
  static void Describe(TypeBuilder<VideoPlayer>& t);

  // A file path, a "file://" URL or an http(s) address.
  std::string url;
  bool playOnAwake = false;
  bool isLooping = true;
  // Shows the current picture (its texture is set to the player's).
  Ref<RawImage> targetImage;
  // Plays the sound track, restarted at every loop; the clip is replaced with the track.
  Ref<AudioSource> audioSource;

  Event<> prepareCompleted;
  // The first picture of a play from the start is shown.
  Event<> started;
  // The last picture has been shown: the video starts again, or, not looping, stops.
  Event<> loopPointReached;
  Event<const std::string&> errorReceived;

  // Opens `url` (after downloading it when it is a web address); prepareCompleted or
  // errorReceived follow.
  void Prepare();
  // Plays from where it stands, preparing first when needed.
  void Play();
  void Pause();
  // Back to the start; the stream stays open.
  void Stop();

  bool isPrepared() const { return stream_ != nullptr; }
  // The URL whose video is open; empty until prepared.
  const std::string& preparedUrl() const {
    static const std::string kNone;
    return stream_ ? preparing_ : kNone;
  }
  bool isPlaying() const { return playing_; }
  // Seconds into the current pass of the video.
  double time() const { return time_; }
  // The picture shown (0-based within the file), -1 before the first.
  std::int64_t frame() const { return frame_; }
  // What the open file says about itself; null until prepared.
  const VideoInfo* info() const { return stream_ ? &stream_->info() : nullptr; }
  // The current picture; null until prepared.
  Texture* texture() const { return texture_.get(); }
  // Where a web address is cached.
  std::filesystem::path CachePathFor(const std::string& webAddress) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Open(const std::filesystem::path& path);
  bool OpenStream(const std::filesystem::path& path, std::string& error);
  void Opened();  // the stream is open: its texture, audio and the prepared event
  void Download(const std::string& address, const std::filesystem::path& cached);
  void Fail(const std::string& why);
  void Release();
  void BeginPlaying();
  void Step();
  bool TakeFrame(VideoFrame& into);
  void RestartAudio();

  std::unique_ptr<VideoStream> stream_;
  std::unique_ptr<Texture> texture_;
  std::shared_ptr<WebRequest> download_;
  std::string preparing_;  // the url being prepared or prepared
  bool playRequested_ = false;
  bool playing_ = false;
  double time_ = 0.0;
  std::int64_t frame_ = -1;
  World::HookId poll_ = 0;
};

}  // namespace lumora::engine

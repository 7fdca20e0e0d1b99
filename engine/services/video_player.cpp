#include "engine/services/video_player.h"

#include <cstdio>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/files.h"
#include "engine/services/web_requests.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {
namespace {

bool IsWebAddress(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

std::filesystem::path LocalPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  return url.starts_with(kFile) ? url.substr(kFile.size()) : url;
}

// A stable name for a cached address: its FNV-1a hash, and the extension of its last segment
// when that is a plain one (the decoder guesses formats from it too).
std::string CacheName(const std::string& address) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : address) hash = (hash ^ c) * 1099511628211ull;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  std::string extension;
  const auto dot = address.find_last_of("./");
  if (dot != std::string::npos && address[dot] == '.') {
    extension = address.substr(dot);
    const bool plain =
        extension.size() <= 6 &&
        extension.find_first_not_of(".abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    if (!plain) extension.clear();
  }
  return name + extension;
}

}  // namespace

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) {
  t.field("url", &VideoPlayer::url)
      .field("playOnAwake", &VideoPlayer::playOnAwake)
      .field("isLooping", &VideoPlayer::isLooping)
      .field("targetImage", &VideoPlayer::targetImage)
      .field("audioSource", &VideoPlayer::audioSource)
      .method("Prepare", &VideoPlayer::Prepare)
      .method("Play", &VideoPlayer::Play)
      .method("Pause", &VideoPlayer::Pause)
      .method("Stop", &VideoPlayer::Stop);
}

std::filesystem::path VideoPlayer::CachePathFor(const std::string& webAddress) const {
  auto* files = GetService<FileSystem>(world());
  if (!files) return {};
  return files->persistentDataPath() / "video-cache" / CacheName(webAddress);
}

void VideoPlayer::Awake() {
  if (playOnAwake) playRequested_ = true;
}

void VideoPlayer::OnEnable() {
  poll_ = world().AddFrameHook(FrameStage::Poll, [this] { Step(); });
  if (playRequested_ && !url.empty()) Play();
}

void VideoPlayer::OnDisable() {
  world().RemoveFrameHook(poll_);
  Stop();
  // A hidden player keeps no decoder and no pictures: a lesson's video would otherwise stay in
  // memory through the lens, and a preview's after it closes. Play opens the file again.
  if (!download_) Release();
}

void VideoPlayer::OnDestroy() { Release(); }

void VideoPlayer::Prepare() {
  if (url == preparing_ && (stream_ || download_)) return;
  Release();
  preparing_ = url;
  if (url.empty()) return Fail("no video to play: the URL is empty");
  if (!IsWebAddress(url)) return Open(LocalPath(url));
  const std::filesystem::path cached = CachePathFor(url);
  if (cached.empty()) return Fail("no file system to cache " + url + " in");
  auto* files = GetService<FileSystem>(world());
  if (files->Exists(cached)) {
    std::string why;
    if (OpenStream(cached, why)) return Opened();
    // A cached copy that does not open (damaged on disk, or left by an older build) would
    // fail every time: it is dropped and fetched again, once. A fresh copy that fails too is
    // reported, not fetched in a loop.
    log().Warning("Video: the cached copy of " + url + " does not open (" + why +
                  "); fetching it again");
    std::string error;
    if (!files->Remove(cached, error)) return Fail("cannot drop the cached " + url + ": " + error);
  }
  Download(url, cached);
}

void VideoPlayer::Download(const std::string& address, const std::filesystem::path& cached) {
  auto* web = GetService<WebRequests>(world());
  if (!web) return Fail("no web requests to fetch " + address + " with");
  download_ = web->Get(address);
  Ref<VideoPlayer> self(this);
  // The callback names its request by the one it is handed: holding it here would keep an
  // unanswered request and this callback alive through each other.
  download_->OnCompleted([self, cached](WebRequest& done) {
    if (!self || self->download_.get() != &done) return;
    self->download_.reset();
    if (!done.succeeded()) {
      const std::string why =
          done.isHttpError() ? "HTTP " + std::to_string(done.responseCode()) : done.error();
      return self->Fail("cannot download " + done.url() + ": " + why);
    }
    auto* files = GetService<FileSystem>(self->world());
    std::string error;
    if (!files || !files->WriteAtomically(cached, done.body(), error))
      return self->Fail("cannot cache " + done.url() + ": " + error);
    self->Open(cached);
  });
}

void VideoPlayer::Open(const std::filesystem::path& path) {
  std::string error;
  if (!OpenStream(path, error)) return Fail(error);
  Opened();
}

bool VideoPlayer::OpenStream(const std::filesystem::path& path, std::string& error) {
  auto* decoding = GetService<VideoDecoding>(world());
  if (!decoding) {
    error = "no video decoder to open " + path.string() + " with";
    return false;
  }
  std::string why;
  stream_ = decoding->Open(path, why);
  if (!stream_) error = path.string() + ": " + why;
  return stream_ != nullptr;
}

void VideoPlayer::Opened() {
  const VideoInfo& info = stream_->info();
  texture_ = std::make_unique<Texture>(Bitmap(info.width, info.height, Rgba8{0, 0, 0, 255}));
  if (targetImage) targetImage->texture = texture_.get();
  if (audioSource && stream_->audio()) audioSource->clip = stream_->audio().get();
  prepareCompleted.Raise();
  if (playRequested_ && stream_) BeginPlaying();
}

void VideoPlayer::Fail(const std::string& why) {
  Release();
  log().Error("Video: " + why);
  errorReceived.Raise(why);
}

void VideoPlayer::Release() {
  playing_ = false;
  download_.reset();
  if (stream_ && audioSource && stream_->audio() &&
      audioSource->clip.Get() == stream_->audio().get())
    audioSource->clip = nullptr;
  if (targetImage && texture_ && targetImage->texture.Get() == texture_.get())
    targetImage->texture = nullptr;
  stream_.reset();
  texture_.reset();
  preparing_.clear();
  time_ = 0.0;
  frame_ = -1;
}

void VideoPlayer::Play() {
  playRequested_ = true;
  if (!isActiveAndEnabled()) return;
  if (!stream_ || url != preparing_) {
    Prepare();
    return;
  }
  BeginPlaying();
}

void VideoPlayer::BeginPlaying() {
  if (playing_) return;
  if (frame_ < 0) {
    VideoFrame first;
    if (!TakeFrame(first)) return;
    frame_ = first.index;
    texture_->SetImage(std::move(first.image));
    time_ = 0.0;
    playing_ = true;
    RestartAudio();
    started.Raise();
    return;
  }
  playing_ = true;
  if (audioSource && stream_->audio()) audioSource->UnPause();
}

void VideoPlayer::Pause() {
  playRequested_ = false;
  playing_ = false;
  if (audioSource && stream_ && stream_->audio()) audioSource->Pause();
}

void VideoPlayer::Stop() {
  playRequested_ = false;
  playing_ = false;
  time_ = 0.0;
  if (frame_ >= 0 && stream_) stream_->Rewind();
  frame_ = -1;
  if (audioSource && stream_ && stream_->audio()) audioSource->Stop();
}

bool VideoPlayer::TakeFrame(VideoFrame& into) {
  std::optional<VideoFrame> next = stream_->NextFrame();
  if (!next) {
    Fail(preparing_ + ": " + stream_->error());
    return false;
  }
  into = std::move(*next);
  return true;
}

void VideoPlayer::RestartAudio() {
  if (!audioSource || !stream_ || !stream_->audio()) return;
  audioSource->Stop();
  audioSource->Play();
}

void VideoPlayer::Step() {
  if (!playing_ || !stream_) return;
  time_ += world().time().deltaTime;
  const double rate = stream_->info().frameRate;
  // A little slack keeps a picture that is due at exactly this frame's time from slipping to
  // the next frame through rounding.
  constexpr double kSlack = 1e-6;
  std::optional<VideoFrame> latest;
  while ((frame_ + 1) / rate <= time_ + kSlack) {
    VideoFrame next;
    if (!TakeFrame(next)) return;
    if (next.index == 0) {
      time_ -= (frame_ + 1) / rate;
      if (!isLooping) {
        if (latest && texture_) texture_->SetImage(std::move(latest->image));
        Stop();
        loopPointReached.Raise();
        return;
      }
      frame_ = 0;
      latest = std::move(next);
      RestartAudio();
      loopPointReached.Raise();
      if (!playing_ || !stream_) return;
      continue;
    }
    frame_ = next.index;
    // A picture passed over in a long frame goes back to the stream, as a shown one does.
    if (latest && stream_) stream_->Recycle(std::move(latest->image));
    latest = std::move(next);
  }
  if (latest && texture_) stream_->Recycle(texture_->SwapImage(std::move(latest->image)));
}

}  // namespace lumora::engine

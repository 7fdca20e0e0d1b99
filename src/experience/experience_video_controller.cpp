#include "src/experience/experience_video_controller.h"

#include "engine/content/type_builder.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/files.h"
#include "engine/services/web_requests.h"

namespace lumora {
namespace {

std::string JoinVideoPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (name.empty()) return base;
  const bool baseSlash = base.back() == '/';
  const bool nameSlash = name.front() == '/';
  if (baseSlash && nameSlash) return base + name.substr(1);
  if (baseSlash || nameSlash) return base + name;
  return base + "/" + name;
}

std::string VideosFolder(const engine::Ref<EndPointData>& endPoint) {
  return endPoint ? endPoint->VideosRemoteFolderPath() : "";
}

}  // namespace

std::string ExperienceVideoController::RemoteAddress() const {
  if (!endPointData) return videoClipName;
  // Without a catalog base the videos sit below the remote data location, which is where
  // the content server keeps them.
  const std::string base = endPointData->AddressablesEndPoint().empty()
                               ? endPointData->Value()
                               : endPointData->AddressablesEndPoint();
  return JoinVideoPath(JoinVideoPath(base, VideosFolder(endPointData)), videoClipName);
}

std::filesystem::path ExperienceVideoController::LocalFile() const {
  auto* files = engine::GetService<engine::FileSystem>(world());
  if (!files) return {};
  return files->persistentDataPath() / VideosFolder(endPointData) / videoClipName;
}

void ExperienceVideoController::OnEnable() {
  // Listen's subscriptions end with this component; one pair at a time is wanted, as it may
  // be enabled many times.
  Unsubscribe();
  if (videoPlayer) {
    startedToken_ = Listen(videoPlayer->started, [this] { HandleStarted(); });
    loopToken_ = Listen(videoPlayer->loopPointReached, [this] { HandleLoopPointReached(); });
    errorToken_ = Listen(videoPlayer->errorReceived, [this](const std::string&) { HandleError(); });
  }
  playingKeptCopy_ = false;
  engine::SetActiveIfSet(loadingPanel, true);
  StartRoutine(RoutineStart());
}

engine::Routine ExperienceVideoController::RoutineStart() {
  // The lesson's other components may come later in the scene and wake after this one: the
  // slides and the bar take their resting places when they wake, so nothing may move them
  // before. One frame later every object enabled with this one has woken.
  co_await engine::NextFrame();
  if (!videoClipName.empty()) {
    co_await RoutineDownloadVideo();
    co_return;
  }
  // A lesson without a video still has its slides.
  engine::SetActiveIfSet(loadingPanel, false);
  if (slideShow) slideShow->StartSlideShow();
}

void ExperienceVideoController::OnDisable() {
  if (videoPlayer) videoPlayer->Stop();
  if (slideShow) slideShow->StopSlideShow();
}

void ExperienceVideoController::Unsubscribe() {
  if (!videoPlayer) return;
  videoPlayer->started.Remove(startedToken_);
  videoPlayer->loopPointReached.Remove(loopToken_);
  videoPlayer->errorReceived.Remove(errorToken_);
  startedToken_ = loopToken_ = errorToken_ = {};
}

engine::Routine ExperienceVideoController::RoutineDownloadVideo() {
  auto* files = engine::GetService<engine::FileSystem>(world());
  if (!files) {
    log().Error("No file system to keep the video " + videoClipName + " in");
    co_return;
  }
  const std::filesystem::path local = LocalFile();
  std::string error;
  if (!files->CreateDirectories(local.parent_path(), error))
    log().Warning("Cannot create the videos folder " + local.parent_path().string() + ": " + error);
  if (files->Exists(local)) {
    playingKeptCopy_ = true;
    PlayAtURL(local.string());
    co_return;
  }
  auto* web = engine::GetService<engine::WebRequests>(world());
  if (!web) {
    log().Error("No web requests to fetch the video " + videoClipName + " with");
    co_return;
  }
  std::shared_ptr<engine::WebRequest> request = web->Get(RemoteAddress());
  while (!request->isDone()) co_await engine::NextFrame();
  if (!request->succeeded()) {
    log().Error(request->isNetworkError()
                    ? request->error()
                    : "HTTP " + std::to_string(request->responseCode()) + " for " + request->url());
    co_return;
  }
  // Only a whole answer reaches here (a cut-short body is a network error), and the write
  // replaces the file in one step, so a cached video is always complete.
  if (!files->WriteAtomically(local, request->body(), error)) {
    log().Error("Cannot keep the video " + local.string() + ": " + error);
    co_return;
  }
  PlayAtURL(local.string());
}

void ExperienceVideoController::PlayAtURL(const std::string& url) {
  if (!videoPlayer) return;
  videoPlayer->url = url;
  videoPlayer->Play();
  PlayAudio();
}

void ExperienceVideoController::PlayAudio() {
  if (!audioSource) return;
  audioSource->Stop();
  audioSource->SetTime(0.0);
  audioSource->Play();
}

void ExperienceVideoController::HandleStarted() {
  if (videoPlayer) videoPlayer->started.Remove(startedToken_);
  startedToken_ = {};
  engine::SetActiveIfSet(loadingPanel, false);
  if (slideShow) slideShow->StartSlideShow();
}

void ExperienceVideoController::HandleLoopPointReached() { PlayAudio(); }

void ExperienceVideoController::HandleError() {
  // A kept copy that does not open (damaged on disk) would fail on every visit: it is dropped
  // and fetched again, once. A fresh copy that fails too leaves the loading panel up.
  if (!playingKeptCopy_) return;
  playingKeptCopy_ = false;
  auto* files = engine::GetService<engine::FileSystem>(world());
  if (!files) return;
  const std::filesystem::path local = LocalFile();
  std::string error;
  if (!files->Remove(local, error)) {
    log().Error("Cannot drop the damaged video " + local.string() + ": " + error);
    return;
  }
  log().Warning("The kept video " + local.string() + " does not open; fetching it again");
  StartRoutine(RoutineDownloadVideo());
}

void ExperienceVideoController::Describe(engine::TypeBuilder<ExperienceVideoController>& t) {
  t.field("videoClipName", &ExperienceVideoController::videoClipName)
      .field("endPointData", &ExperienceVideoController::endPointData)
      .field("videoPlayer", &ExperienceVideoController::videoPlayer)
      .field("slideShow", &ExperienceVideoController::slideShow)
      .field("loadingPanel", &ExperienceVideoController::loadingPanel)
      .field("audioSource", &ExperienceVideoController::audioSource)
      .method("PlayAtURL", &ExperienceVideoController::PlayAtURL)
      .method("PlayAudio", &ExperienceVideoController::PlayAudio);
}

}  // namespace lumora

#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/services/video_player.h"
#include "src/experience/insight_slide_show.h"
#include "src/loading/end_point_data.h"

namespace lumora {

// The intro's looping background video. The file is fetched from the content server's
// videos folder on first use and kept in the persistent-data folder of the same name; the
// loading panel shows until the video plays, and then the lesson slideshow starts.
class ExperienceVideoController : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ExperienceVideoController>& t);

  std::string videoClipName;  // empty: no video, the slides start at once
  engine::Ref<EndPointData> endPointData;
  engine::Ref<engine::VideoPlayer> videoPlayer;
  engine::Ref<InsightSlideShow> slideShow;
  engine::Ref<engine::SceneObject> loadingPanel;
  engine::Ref<engine::AudioSource> audioSource;  // a separate sound track, optional

  void PlayAtURL(const std::string& url);
  void PlayAudio();

  // Where the clip is fetched from (below the catalog's base, or the remote data location
  // when no catalog base is authored) and where it is kept.
  std::string RemoteAddress() const;
  std::filesystem::path LocalFile() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RoutineStart();
  engine::Routine RoutineDownloadVideo();
  void HandleStarted();
  void HandleLoopPointReached();
  void HandleError();
  void Unsubscribe();

  engine::EventToken startedToken_{};
  engine::EventToken loopToken_{};
  engine::EventToken errorToken_{};
  bool playingKeptCopy_ = false;  // the player was handed the kept copy, not a fresh one
};

}  // namespace lumora

/*
 * Declares a component that mirrors one LoaderProgress at a time in a bar with a label. Bind
 * points the private subscription at a progress object, and the four OnLoad handlers match the
 * four events that object raises. Timing and easing come from shared data assets, with fallbacks
 * when an asset is not set.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/data/app_data.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/data_assets.h"
#include "src/loading/loader_progress_subscription.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The download bar of the selected experience: grows in when a download is asked for,
// follows its progress smoothly, and after a finished download pauses, chimes and shrinks.
class ExperienceDownloadProgress : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ExperienceDownloadProgress>& t);

  engine::Event<> OnHideStarted;
  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AppData> appData;
  engine::Ref<engine::SceneObject> content;
  engine::Ref<engine::RectTransform> bar;
  engine::Ref<engine::RectTransform> bkg;
  engine::Ref<engine::Image> bkgImage;
  engine::Ref<engine::Text> label;
  engine::Ref<FloatData> delayTime;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> downloadCompleteAudio;
  float refBarWidth = 0.0f;
  float progress = 0.0f;
  float targetProgress = 0.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Show();
  void Expand();
  void Shrink();
  // Clears the current value and its goal together, so no gap is left between them to animate
  // across.
  void ResetProgress() { progress = targetProgress = 0.0f; }
  // Null while the subscription has no target, as before the first Bind or after binding a null
  // one.
  engine::Ref<LoaderProgress> loaderProgress() const { return subscription_.target(); }

  void OnExperienceChanged(engine::Ref<ExperienceItemData> item);
  void OnLoadStarted();
  void OnLoadProgress(float p);
  void OnLoadCompleted();
  void OnLoadFailed();
  engine::Routine RoutineDelayHide();

 private:
  void Bind(const engine::Ref<LoaderProgress>& target);
  void StopTweens();
  // A missing tweenTime asset gives a duration of 0 rather than a null dereference.
  float T() const { return tweenTime ? tweenTime->Value : 0.0f; }
  engine::Ease Ease() const { return tweenEase ? tweenEase->Value : engine::Ease::OutQuad; }

  // Its destructor removes the listeners. LoaderProgress outlives scenes, so without that it would
  // keep calling handlers of a destroyed component.
  LoaderProgressSubscription subscription_;
};

}  // namespace lumora

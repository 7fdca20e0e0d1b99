/*
 * Shows the download progress of the selected experience as a bar and a percentage. Load events
 * set only targetProgress; Update moves progress towards it each frame and draws the result, so
 * the display glides between reports. Completion waits for the bar to catch up, then plays a sound
 * and shrinks the panel. Tweens and routines can outlive a selection, so a change of experience
 * stops both before binding to the new item.
 */
#include "src/loading/experience_download_progress.h"

#include <algorithm>
#include <string>

#include "engine/content/type_builder.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/tween/ui_tweens.h"
#include "src/data/data_manager.h"
#include "src/framework/audio_manager.h"
#include "src/framework/managers.h"
#include "src/loading/network_checker.h"

namespace lumora {

void ExperienceDownloadProgress::Awake() {
  // Here the managers' data replaces whatever was assigned, as soon as they are initialised.
  if (Managers::HasInitialised(world())) {
    if (DataManager* data = Managers::Data(world())) {
      experienceSelectedData = data->esData;
      appData = data->appData;
    }
  }
  // Update overwrites the bar's width, so the full width has to be remembered before the first
  // frame.
  if (bar) refBarWidth = bar->sizeDelta().x;
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData> item) { OnExperienceChanged(item); });
  }
  if (content) content->SetActive(false);
}

void ExperienceDownloadProgress::OnDestroy() { subscription_.Clear(); }

void ExperienceDownloadProgress::Bind(const engine::Ref<LoaderProgress>& target) {
  subscription_.Bind(target, {.started = [this] { OnLoadStarted(); },
                              .progress = [this](float p) { OnLoadProgress(p); },
                              .completed = [this] { OnLoadCompleted(); },
                              .failed = [this] { OnLoadFailed(); }});
}

void ExperienceDownloadProgress::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  StopTweens();
  // Cancels a pending RoutineDelayHide, which would otherwise close the panel of the newly
  // selected experience.
  StopAllRoutines();
  if (content) content->SetActive(false);
  Bind(item ? item->loaderProgress : engine::Ref<LoaderProgress>());
  ResetProgress();
}

void ExperienceDownloadProgress::OnLoadStarted() {
  ResetProgress();
  // Without a connection the panel stays closed for now; a later progress report can still open
  // it.
  if (content && NetworkChecker::HasInternetConnection(world())) content->SetActive(true);
}

void ExperienceDownloadProgress::OnLoadProgress(float p) {
  targetProgress = engine::Clamp01(p);
  if (bar) bar->sceneObject().SetActive(true);
  const engine::Ref<LoaderProgress>& source = subscription_.target();
  // Covers a load that was already running when it was bound, or whose start did not open the
  // panel. Show activates the content, so later reports do not restart the tweens.
  if (source && source->loading && content && !content->activeSelf()) Show();
}

// The target is left alone: the bar runs on to the last reported progress.
void ExperienceDownloadProgress::OnLoadCompleted() {
  subscription_.Clear();
  if (isActiveAndEnabled()) StartRoutine(RoutineDelayHide());
}

// Closes at once, without the Shrink animation or the sound.
void ExperienceDownloadProgress::OnLoadFailed() {
  if (content) content->SetActive(false);
  ResetProgress();
}

void ExperienceDownloadProgress::Update() {
  // Each frame covers a tenth of the gap: from 0 towards 0.5 the first step is 0.05. For gaps
  // under 0.001 the minimum of 0.0001 takes over; without it progress would creep ever closer and
  // RoutineDelayHide could wait far longer.
  if (progress < targetProgress) progress += std::max(0.1f * (targetProgress - progress), 0.0001f);
  // The last step may pass the target by its minimum; what is shown never passes it.
  const float shown = std::min(progress, std::max(targetProgress, 0.0f));
  if (label) label->text = std::to_string(engine::RoundToInt(shown * 100.0f)) + "%";
  // Only the width follows progress: a full width of 200 at 0.25 gives 50.
  if (bar) bar->SetSizeDelta({refBarWidth * shown, bar->sizeDelta().y});
}

// Polls once a frame until Update has brought progress up to the target, so the panel does not
// close on a half-filled bar.
engine::Routine ExperienceDownloadProgress::RoutineDelayHide() {
  while (progress < targetProgress) co_await engine::NextFrame();
  co_await engine::WaitForSeconds(delayTime ? delayTime->Value : 0.0f);
  if (audioManagerData && audioManagerData->audioManager && downloadCompleteAudio)
    audioManagerData->audioManager->PlaySFXAndRelease(downloadCompleteAudio);
  Shrink();
  // Raised when the shrinking begins; with a bkg set, the content is still active at this point.
  OnHideStarted.Raise();
}

// Kills by the objects that the tweens run on: label, bkg's transform and bkgImage. Show, Expand
// and Shrink call it first so that two animations never compete for one value.
void ExperienceDownloadProgress::StopTweens() {
  auto& tweens = world().Global<engine::TweenEngine>();
  if (label) tweens.Kill(label.Get());
  if (bkg) tweens.Kill(&bkg->transform());
  if (bkgImage) tweens.Kill(bkgImage.Get());
}

// Animates from the current scale and alpha with no delay, unlike Expand, which first sets its
// starting values.
void ExperienceDownloadProgress::Show() {
  StopTweens();
  if (bkg) engine::DoScaleAxis(bkg->transform(), engine::Axis::X, 1.0f, T()).SetEase(Ease());
  if (label) engine::DoFade(*label, 1.0f, T()).SetEase(Ease());
  if (bkgImage) engine::DoFade(*bkgImage, 0.5f, T()).SetEase(Ease());
  if (content) content->SetActive(true);
}

// Plays the full opening in sequence. With T() = 1 the background grows from 1 to 2.25, then the
// label waits 0.5 and fades in until 3.75, while bkgImage fades from 1 to 1.5.
void ExperienceDownloadProgress::Expand() {
  StopTweens();
  ResetProgress();
  if (content) content->SetActive(true);
  const float t = T();
  if (label) label->color.a = 0.0f;
  if (bkg) {
    bkg->transform().SetLocalScale({0, 1, 1});
    // The callback gets its own copies, since it runs after this method has returned; the Ref is
    // tested in case the label is gone.
    engine::Ref<engine::Text> text = label;
    const engine::Ease ease = Ease();
    engine::DoScaleAxis(bkg->transform(), engine::Axis::X, 1.0f, 1.25f * t)
        .SetEase(ease)
        .SetDelay(t)
        .OnComplete([text, t, ease] {
          if (text) engine::DoFade(*text, 1.0f, t).SetDelay(0.5f * t).SetEase(ease);
        });
  }
  if (bkgImage) {
    bkgImage->color.a = 1.0f;
    engine::DoFade(*bkgImage, 0.5f, 0.5f * t).SetEase(Ease()).SetDelay(t);
  }
}

// The content must stay active until the scale tween ends, or the animation would not be seen. It
// is switched off after 2.25 times T(), the delay plus the duration, or at once when there is no
// bkg.
void ExperienceDownloadProgress::Shrink() {
  StopTweens();
  const float t = T();
  if (label) engine::DoFade(*label, 0.0f, t).SetEase(Ease());
  if (bkg) {
    engine::Ref<engine::SceneObject> whole = content;
    engine::DoScaleAxis(bkg->transform(), engine::Axis::X, 0.0f, 1.25f * t)
        .SetEase(Ease())
        .SetDelay(t)
        .OnComplete([whole] {
          if (whole) whole->SetActive(false);
        });
  } else if (content) {
    content->SetActive(false);
  }
  if (bkgImage) bkgImage->color.a = 1.0f;
  // The bar disappears immediately; the next OnLoadProgress switches it on again.
  if (bar) bar->sceneObject().SetActive(false);
}

void ExperienceDownloadProgress::Describe(engine::TypeBuilder<ExperienceDownloadProgress>& t) {
  t.field("experienceSelectedData", &ExperienceDownloadProgress::experienceSelectedData)
      .field("appData", &ExperienceDownloadProgress::appData)
      .field("content", &ExperienceDownloadProgress::content)
      .field("bar", &ExperienceDownloadProgress::bar)
      .field("bkg", &ExperienceDownloadProgress::bkg)
      .field("bkgImage", &ExperienceDownloadProgress::bkgImage)
      .field("label", &ExperienceDownloadProgress::label)
      .field("delayTime", &ExperienceDownloadProgress::delayTime)
      .field("tweenTime", &ExperienceDownloadProgress::tweenTime)
      .field("tweenEase", &ExperienceDownloadProgress::tweenEase)
      .field("audioManagerData", &ExperienceDownloadProgress::audioManagerData)
      .field("downloadCompleteAudio", &ExperienceDownloadProgress::downloadCompleteAudio)
      .method("Expand", &ExperienceDownloadProgress::Expand)
      .method("Shrink", &ExperienceDownloadProgress::Shrink)
      .method("ResetProgress", &ExperienceDownloadProgress::ResetProgress);
}

}  // namespace lumora

/*
 * Runs the lesson as one routine that steps through three slides and a closing period, numbered 1
 * to 4. `current` holds the step being played, and starting or skipping works by stopping the
 * routine, changing `current` and launching a new sequence from there. Each step moves the slides,
 * then feeds the progress bar a target every frame until its time is up. `Awake` only prepares
 * captions and hides the buttons; the show begins with `StartSlideShow`.
 */
#include "src/experience/insight_slide_show.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "src/app/state_manager.h"
#include "src/experience/ar_helper.h"
#include "src/framework/locale_manager.h"
#include "src/framework/managers.h"
#include "src/tracking/app_tracking.h"

namespace lumora {
namespace {

// Hides a slide and, once it is out of sight, puts it back on the right for its next turn.
void HideAndResetSlide(const engine::Ref<InsightSlide>& slide) {
  if (!slide) return;
  // The callback runs after the move, when the slide may already be gone, so the captured ref is
  // tested again.
  slide->Hide([slide] {
    if (slide) slide->ResetPosition();
  });
}

void HideButtonIfSet(const engine::Ref<InsightContinueButton>& button) {
  if (button) button->Hide();
}

}  // namespace

void InsightSlideShow::Awake() {
  SetCaptions();
  HideButtonIfSet(continueButton);
  HideButtonIfSet(closeButton);
}

void InsightSlideShow::SetCaptions() {
  const std::string tags[] = {slide1Tag, slide2Tag, slide3Tag};
  InsightSlide* slides[] = {slide1.Get(), slide2.Get(), slide3.Get()};
  // Without initialised managers there is no locale to ask, and the captions then show the raw
  // keys.
  const LocaleManager* locale =
      Managers::HasInitialised(world()) ? LocaleManager::Find(world()) : nullptr;
  for (int i = 0; i < 3; ++i) {
    if (slides[i]) slides[i]->SetLabelText(locale ? locale->GetLocalisedString(tags[i]) : tags[i]);
  }
}

void InsightSlideShow::SetSlideTags(const std::string& tag1, const std::string& tag2,
                                    const std::string& tag3) {
  if (!tag1.empty()) slide1Tag = tag1;
  if (!tag2.empty()) slide2Tag = tag2;
  if (!tag3.empty()) slide3Tag = tag3;
  // `Awake` may have filled the captions from the old keys already, so they are written again.
  SetCaptions();
}

void InsightSlideShow::StartSlideShow() {
  // A sequence still running would go on moving the same slides and bar beside the new one.
  StopAllRoutines();
  current = 1;
  StartRoutine(RoutineSequence());
}

void InsightSlideShow::StopSlideShow() {
  StopAllRoutines();
  for (auto* slide : {slide1.Get(), slide2.Get(), slide3.Get()}) {
    if (!slide) continue;
    // Running animations are ended before the slide is put back. The progress bar, the buttons and
    // `current` are left as they are.
    slide->KillAll();
    slide->ResetPosition();
  }
}

void InsightSlideShow::SkipSlide() {
  // The closing period, step 4, cannot be skipped, so the closing button still appears after its
  // pause.
  if (current > 3) return;
  StopAllRoutines();
  // The new sequence starts at `current`, so it must be raised first. A skip during slide 2 sets
  // it to 3, and slide 2 is the one reported below.
  ++current;
  StartRoutine(RoutineSequence());
  if (!Managers::HasInitialised(world())) return;
  if (auto* tracking = Managers::Get<AppTracking>(world()))
    tracking->TrackButonClicked("Skip Intro Slide " + std::to_string(current - 1));
}

void InsightSlideShow::CloseExperience() {
  if (!Managers::HasInitialised(world())) return;
  if (auto* app = Managers::Get<StateManager>(world())) app->LeaveExperience();
}

engine::Routine InsightSlideShow::RoutineSequence() {
  // Starts at `current` rather than 1 so that a skip can join midway; step 4 is the closing
  // period.
  for (int n = current; n <= 4; ++n) co_await RoutineShowSlide(n);
}

engine::Routine InsightSlideShow::RoutineShowSlide(int n) {
  // Kept in step with the sequence, because `SkipSlide` counts on from this value.
  current = n;
  switch (n) {
    case 1:
      HideButtonIfSet(continueButton);
      HideButtonIfSet(closeButton);
      // Slide 3 is not hidden by the closing period and stays up at the end of a run, so a replay
      // has to clear it here.
      HideAndResetSlide(slide3);
      if (slide1) slide1->Show();
      if (progressBar) {
        progressBar->ResetProgress();
        progressBar->Show();
      }
      // Slide 1 is already sliding in during this pause, and its own duration starts counting
      // afterwards.
      co_await engine::WaitForSeconds(Pause());
      co_await RoutinePlaySlide(slide1Duration, 0.0f);
      break;
    case 2:
      HideAndResetSlide(slide1);
      if (slide2) slide2->Show();
      co_await RoutinePlaySlide(slide2Duration, 1.0f / 3.0f);
      break;
    case 3:
      HideAndResetSlide(slide2);
      if (slide3) slide3->Show();
      co_await RoutinePlaySlide(slide3Duration, 2.0f / 3.0f);
      break;
    // The closing period: the bar stays full for `slide4Duration`, then hides, and a further pause
    // passes before a button appears.
    default:
      co_await RoutinePlaySlide(slide4Duration, 1.0f);
      if (progressBar) progressBar->Hide();
      co_await engine::WaitForSeconds(Pause());
      // An AR device gets the continue button. If that button is not set, nothing is shown in its
      // place, as the close button belongs to the other branch.
      if (ARHelper::Of(world()).isARCapable) {
        if (continueButton) continueButton->Show();
      } else if (closeButton) {
        closeButton->Show();
      }
      break;
  }
}

engine::Routine InsightSlideShow::RoutinePlaySlide(float duration, float base) {
  // A slide fills one third of the bar, from `base`, over its duration. The closing period
  // starts from a full bar and only adds to it, which the bar's clamp keeps at 1.
  float t = duration;
  // A duration of zero or less skips the loop, so the division below never sees zero.
  while (t > 0.0f) {
    co_await engine::NextFrame();
    t -= world().time().deltaTime;
    // With a duration of 5 and a base of 1/3, 2.5 seconds in gives 0.5 / 3 + 1/3 = 0.5. The last
    // frame may overshoot the third slightly; the bar does not move back when the next slide sets
    // a lower target.
    if (progressBar) progressBar->SetTarget((duration - t) / duration / 3.0f + base);
  }
}

void InsightSlideShow::Describe(engine::TypeBuilder<InsightSlideShow>& t) {
  t.field("progressBar", &InsightSlideShow::progressBar)
      .field("continueButton", &InsightSlideShow::continueButton)
      .field("closeButton", &InsightSlideShow::closeButton)
      .field("tweenSpeed", &InsightSlideShow::tweenSpeed)
      .field("slide1", &InsightSlideShow::slide1)
      .field("slide2", &InsightSlideShow::slide2)
      .field("slide3", &InsightSlideShow::slide3)
      .field("slide1Tag", &InsightSlideShow::slide1Tag)
      .field("slide2Tag", &InsightSlideShow::slide2Tag)
      .field("slide3Tag", &InsightSlideShow::slide3Tag)
      .field("slide1Duration", &InsightSlideShow::slide1Duration)
      .field("slide2Duration", &InsightSlideShow::slide2Duration)
      .field("slide3Duration", &InsightSlideShow::slide3Duration)
      .field("slide4Duration", &InsightSlideShow::slide4Duration)
      .field("current", &InsightSlideShow::current)
      .method("StartSlideShow", &InsightSlideShow::StartSlideShow)
      .method("StopSlideShow", &InsightSlideShow::StopSlideShow)
      .method("SkipSlide", &InsightSlideShow::SkipSlide)
      .method("CloseExperience", &InsightSlideShow::CloseExperience);
}

}  // namespace lumora

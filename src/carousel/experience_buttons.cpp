/*
 * Runs the action buttons of the selected experience, which take turns by the reported download
 * size: above zero offers the download, zero the start, below zero another try. A change of
 * selection rebinds a button to that experience's loader, and a size event decides whether it
 * shows. A click on download shrinks the button and preloads at the end; when the progress view
 * starts to hide, the start button expands. Show, Hide, Shrink and Expand first kill the tweens
 * still running, so they do not compete.
 */
#include "src/carousel/experience_buttons.h"

#include <string>

#include "engine/content/type_builder.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "src/app/state_manager.h"
#include "src/data/data_manager.h"
#include "src/framework/coroutine_router.h"
#include "src/framework/managers.h"
#include "src/loading/experience_loader.h"
#include "src/loading/loaders.h"
#include "src/tracking/app_tracking.h"

namespace lumora {

void ExperienceButtonBase::Awake() {
  canvasGroup = GetComponent<engine::CanvasGroup>();
  rectTransform = GetComponent<engine::RectTransform>();
  if (Managers::HasInitialised(world())) {
    if (DataManager* dm = Managers::Data(world())) {
      // The data manager's records replace authored ones; without a manager the authored ones
      // stay.
      if (dm->esData) experienceSelectedData = dm->esData;
      if (dm->appData) appData = dm->appData;
    }
  }
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceSizeLoaded(),
           [this](std::int64_t size, engine::Ref<ExperienceItemData> item) {
             UpdateVisibility(size, item);
           });
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData> item) { OnExperienceChanged(item); });
    Listen(experienceSelectedData->OnExperienceDeselected(), [this] { OnExperienceDeselected(); });
  }
  // Completion is taken from the progress view starting to hide, not from the loader, so the
  // buttons change as that view leaves.
  if (experienceDownloadProgress)
    Listen(experienceDownloadProgress->OnHideStarted, [this] { OnLoadCompleted(); });
  onClick.AddListener([this] { HandleClick(); });
  // Read before a tween can change it, since Shrink and Expand compute their heights from it.
  initScale = transform().localScale();
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  DisableCanvas();
}

void ExperienceButtonBase::OnDestroy() {
  KillTweens();
  RemoveEventListeners();
}

void ExperienceButtonBase::OnExperienceChanged(engine::Ref<ExperienceItemData>) {
  // Visibility is not decided here but by the size event. Stopping the routines also ends a retry
  // that runs on this button, but not one on the shared runner.
  StopAllRoutines();
  KillTweens();
  RemoveEventListeners();
  AddEventListeners();
}

void ExperienceButtonBase::AddEventListeners() {
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  subscription_.Bind(
      selected ? selected->loaderProgress : engine::Ref<LoaderProgress>(),
      {.started = [this] { OnLoadStarted(); }, .failed = [this] { OnLoadFailed(); }});
}

bool ExperienceButtonBase::SelectedIsAvailable() const {
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  return selected && appData && appData->GetExperienceDataForAddress(selected->address).available;
}

void ExperienceButtonBase::UpdateVisibility(std::int64_t, engine::Ref<ExperienceItemData>) {
  if (SelectedIsAvailable())
    Show();
  else
    Hide();
}

// Tweens are found by their target, so an animation on another object needs its own Kill here.
void ExperienceButtonBase::KillTweens() {
  auto& tweens = world().Global<engine::TweenEngine>();
  if (label) tweens.Kill(label.Get());
  tweens.Kill(&transform());
  if (canvasGroup) tweens.Kill(canvasGroup.Get());
}

void ExperienceButtonBase::DisableCanvas() {
  if (!canvasGroup) return;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
}

void ExperienceButtonBase::EnableCanvas() {
  if (!canvasGroup) return;
  canvasGroup->interactable = true;
  canvasGroup->blocksRaycasts = true;
}

void ExperienceButtonBase::Show() {
  KillTweens();
  // Undoes what Shrink leaves behind: a transparent label and a tenth of the height.
  if (label) label->color.a = 1.0f;
  transform().SetLocalScale(initScale);
  if (!canvasGroup) return;
  engine::Ref<ExperienceButtonBase> self(this);
  engine::DoFade(*canvasGroup, 1.0f, T()).SetEase(Ease()).OnStart([self] {
    if (self) self->EnableCanvas();
  });
}

void ExperienceButtonBase::Hide() {
  KillTweens();
  if (!canvasGroup) return;
  engine::Ref<ExperienceButtonBase> self(this);
  engine::DoFade(*canvasGroup, 0.0f, T()).SetEase(Ease()).OnComplete([self] {
    if (self) self->DisableCanvas();
  });
}

// Runs in overlapping steps. With a tween time of 0.4 the label fades from 0 to 0.2, the height
// drops from 0.2 to 0.6 and the canvas fades from 0.4 to 0.8, then onComplete follows. Without a
// canvas group onComplete runs at once, before the other tweens end.
void ExperienceButtonBase::Shrink(std::function<void()> onComplete) {
  KillTweens();
  const float t = T();
  if (label) engine::DoFade(*label, 0.0f, t / 2.0f).SetEase(Ease());
  engine::DoScaleAxis(transform(), engine::Axis::Y, 0.1f * initScale.y, t)
      .SetDelay(t / 2.0f)
      .SetEase(Ease());
  engine::Ref<ExperienceButtonBase> self(this);
  auto done = [self, onComplete = std::move(onComplete)] {
    if (!self) return;
    self->DisableCanvas();
    if (onComplete) onComplete();
  };
  if (canvasGroup)
    engine::DoFade(*canvasGroup, 0.0f, t).SetDelay(t).SetEase(Ease()).OnComplete(done);
  else
    done();
}

// Waits before it appears. With a tween time of 1 the canvas fades in from 1.55 to 1.85, the
// height grows from 1.55 to 2.15 and the label follows from 1.95 to 2.95.
void ExperienceButtonBase::Expand() {
  KillTweens();
  EnableCanvas();
  const float t = T();
  if (label) {
    label->color.a = 0.0f;
    engine::DoFade(*label, 1.0f, t).SetDelay(1.95f * t).SetEase(Ease());
  }
  engine::Vector3 s = transform().localScale();
  // Only the height is reset; x and z keep their present scale.
  transform().SetLocalScale({s.x, 0.1f * initScale.y, s.z});
  engine::DoScaleAxis(transform(), engine::Axis::Y, initScale.y, 0.6f * t)
      .SetDelay(1.55f * t)
      .SetEase(Ease());
  if (canvasGroup) {
    canvasGroup->alpha = 0.0f;
    engine::DoFade(*canvasGroup, 1.0f, 0.3f * t).SetDelay(1.55f * t).SetEase(Ease());
  }
}

ExperienceLoader* ExperienceButtonBase::Loader() const {
  lumora::Loaders* loaders = Managers::Loaders(world());
  return loaders && loaders->experienceLoader ? loaders->experienceLoader.Get() : nullptr;
}

void ExperienceButtonBase::Track(const std::string& buttonTag) const {
  if (!Managers::HasInitialised(world())) return;
  if (AppTracking* tracking = Managers::AppTracking(world()))
    tracking->TrackButonClicked(buttonTag);
}

void ExperienceButtonDownload::UpdateVisibility(std::int64_t size,
                                                engine::Ref<ExperienceItemData> item) {
  // The flag is read from the item the event names, so a size that arrives during its load does
  // not bring the button back.
  const bool loading = item && item->loaderProgress && item->loaderProgress->loading;
  if (SelectedIsAvailable() && size > 0 && !loading)
    Show();
  else
    Hide();
}

void ExperienceButtonDownload::HandleClick() {
  engine::Ref<ExperienceButtonDownload> self(this);
  // Preloading waits for the shrink, while the progress view expands right away. Without a canvas
  // group the callback runs inside this call, so the preload comes first.
  Shrink([self] {
    if (self) self->OnExpandComplete();
  });
  if (experienceDownloadProgress) experienceDownloadProgress->Expand();
  OnShrinkStarted.Raise();
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  if (selected) Track("Download Lens " + selected->address);
}

// Runs when the shrink has ended, despite its name, and reads the selection then, not at the
// click.
void ExperienceButtonDownload::OnExpandComplete() {
  ExperienceLoader* loader = Loader();
  if (loader && experienceSelectedData)
    loader->PreloadExperience(experienceSelectedData->Selected());
}

void ExperienceButtonDownload::OnLoadCompleted() {
  // Unbound first, so later loader events no longer reach the button until the selection changes.
  RemoveEventListeners();
  Hide();
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  if (!selected || !Managers::HasInitialised(world())) return;
  AppTracking* tracking = Managers::AppTracking(world());
  if (!tracking) return;
  std::string lensName = selected->address;
  // Each "Data" is cut out, so "ForestData" is tracked with the name "Forest". The search restarts
  // at the front, so it also finds one that a cut has joined together.
  for (auto at = lensName.find("Data"); at != std::string::npos; at = lensName.find("Data"))
    lensName.erase(at, 4);
  tracking->TrackLensDownloaded(selected->address, lensName);
}

void ExperienceButtonStart::UpdateVisibility(std::int64_t size, engine::Ref<ExperienceItemData>) {
  if (SelectedIsAvailable() && size == 0)
    Show();
  else
    Hide();
}

void ExperienceButtonStart::OnLoadCompleted() {
  RemoveEventListeners();
  Expand();
}

void ExperienceButtonStart::HandleClick() {
  if (StateManager* state = Managers::AppState(world())) state->EnterExperience();
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  if (ExperienceLoader* loader = Loader()) loader->LoadExperience(selected);
  if (selected) Track("Start Lens " + selected->address);
}

void ExperienceButtonTryAgain::UpdateVisibility(std::int64_t size,
                                                engine::Ref<ExperienceItemData>) {
  // A size that could not be asked for is no reason to offer a start: the download is
  // offered again instead.
  if (size < 0 && SelectedIsAvailable())
    Show();
  else
    Hide();
}

void ExperienceButtonTryAgain::OnLoadCompleted() {
  RemoveEventListeners();
  Hide();
}

void ExperienceButtonTryAgain::HandleClick() {
  // Fixed at the click, so the retry is for this experience even if the selection changes during
  // the pause.
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  // On the shared runner: the retry goes ahead even when this button is hidden meanwhile.
  engine::Ref<CoroutineRouter> router = CoroutineRouter::Instance(world());
  // Without the runner the button runs the routine itself, which it does only while active.
  if (router)
    router->StartRoutine(RoutineDownloadExperience(selected));
  else if (isActiveAndEnabled())
    StartRoutine(RoutineDownloadExperience(selected));
}

engine::Routine ExperienceButtonTryAgain::RoutineDownloadExperience(
    engine::Ref<ExperienceItemData> item) {
  // The item is a copy held by the coroutine, but members may be read after the wait only once
  // self has been checked.
  engine::Ref<ExperienceButtonTryAgain> self(this);
  co_await engine::WaitForSeconds(delayTime ? delayTime->Value : 0.0f);
  if (!self) co_return;
  if (ExperienceLoader* loader = Loader()) loader->PreloadExperience(item);
}

void ExperienceButtonBase::Describe(engine::TypeBuilder<ExperienceButtonBase>& t) {
  // canvasGroup, rectTransform and initScale are not listed, as Awake fills them.
  t.base<engine::Button>()
      .field("experienceSelectedData", &ExperienceButtonBase::experienceSelectedData)
      .field("appData", &ExperienceButtonBase::appData)
      .field("delayTime", &ExperienceButtonBase::delayTime)
      .field("experienceDownloadProgress", &ExperienceButtonBase::experienceDownloadProgress)
      .field("label", &ExperienceButtonBase::label)
      .field("tweenTime", &ExperienceButtonBase::tweenTime)
      .field("tweenEase", &ExperienceButtonBase::tweenEase);
}

void ExperienceButtonDownload::Describe(engine::TypeBuilder<ExperienceButtonDownload>& t) {
  t.base<ExperienceButtonBase>();
}

void ExperienceButtonStart::Describe(engine::TypeBuilder<ExperienceButtonStart>& t) {
  t.base<ExperienceButtonBase>();
}

void ExperienceButtonTryAgain::Describe(engine::TypeBuilder<ExperienceButtonTryAgain>& t) {
  t.base<ExperienceButtonBase>();
}

}  // namespace lumora

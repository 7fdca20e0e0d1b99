#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/data/app_data.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/data_assets.h"
#include "src/loading/experience_download_progress.h"
#include "src/loading/loader_progress_subscription.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class ExperienceLoader;

// An action button of the selected experience. It follows the selection record and the
// selected experience's loader, and shows itself only when its action fits.
class ExperienceButtonBase : public engine::Button {
 public:
  static void Describe(engine::TypeBuilder<ExperienceButtonBase>& t);

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AppData> appData;
  engine::Ref<FloatData> delayTime;
  engine::Ref<ExperienceDownloadProgress> experienceDownloadProgress;
  engine::Ref<engine::Text> label;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector3 initScale{1, 1, 1};

  void Awake() override;
  void OnDestroy() override;

  virtual void OnExperienceDeselected() { Hide(); }
  virtual void OnExperienceChanged(engine::Ref<ExperienceItemData> item);
  virtual void AddEventListeners();
  virtual void RemoveEventListeners() { subscription_.Clear(); }
  virtual void OnLoadFailed() {}
  virtual void OnLoadStarted() { Hide(); }
  virtual void OnLoadCompleted() { RemoveEventListeners(); }
  virtual void UpdateVisibility(std::int64_t size, engine::Ref<ExperienceItemData> item);
  virtual void HandleClick() {}
  virtual void Show();
  virtual void Hide();
  virtual void DisableCanvas();
  virtual void EnableCanvas();
  virtual void Shrink(std::function<void()> onComplete);
  virtual void Expand();
  virtual void KillTweens();

  engine::Ref<LoaderProgress> loaderProgress() const { return subscription_.target(); }
  // The record of the selected experience in the live slot list is available.
  bool SelectedIsAvailable() const;

 protected:
  ExperienceLoader* Loader() const;
  void Track(const std::string& buttonTag) const;
  float T() const { return tweenTime ? tweenTime->Value : 0.0f; }
  engine::Ease Ease() const { return tweenEase ? tweenEase->Value : engine::Ease::OutQuad; }

 private:
  LoaderProgressSubscription subscription_;
};

// Starts the download of the selected experience after shrinking away.
class ExperienceButtonDownload : public ExperienceButtonBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceButtonDownload>& t);

  engine::Event<> OnShrinkStarted;

  void UpdateVisibility(std::int64_t size, engine::Ref<ExperienceItemData> item) override;
  void HandleClick() override;
  void OnLoadCompleted() override;
  void OnExpandComplete();
};

// Starts the selected experience once it is on the device.
class ExperienceButtonStart : public ExperienceButtonBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceButtonStart>& t);

  void UpdateVisibility(std::int64_t size, engine::Ref<ExperienceItemData> item) override;
  void OnLoadCompleted() override;
  void HandleClick() override;
};

// Offered when a download or the size query failed; retries the download after a pause.
class ExperienceButtonTryAgain : public ExperienceButtonBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceButtonTryAgain>& t);

  void UpdateVisibility(std::int64_t size, engine::Ref<ExperienceItemData> item) override;
  void OnLoadFailed() override { Show(); }
  void OnLoadCompleted() override;
  void HandleClick() override;
  engine::Routine RoutineDownloadExperience(engine::Ref<ExperienceItemData> item);
};

}  // namespace lumora

/*
 * Declares an error panel whose state is one progress subscription, rebound whenever the selected
 * experience changes and released on destruction.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/data_assets.h"
#include "src/loading/loader_progress_subscription.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The panel that tells the user, a moment after it happened, that the selected
// experience's download failed.
class ExperienceDownloadError : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ExperienceDownloadError>& t);

  engine::Ref<engine::SceneObject> content;
  // May be left empty; Awake then takes it from the data manager if the managers are initialised.
  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  // Seconds between the failure and the panel; unset means zero.
  engine::Ref<FloatData> delayTime;

  void Awake() override;
  void OnDestroy() override { subscription_.Clear(); }
  void OnExperienceChanged(engine::Ref<ExperienceItemData> item);
  engine::Ref<LoaderProgress> loaderProgress() const { return subscription_.target(); }

 private:
  engine::Routine RoutineShowAfterDelay();
  void SetShown(bool shown);

  // Its callbacks capture this, so OnDestroy must clear it.
  LoaderProgressSubscription subscription_;
};

}  // namespace lumora

/*
 * Follows the load of the selected experience and opens an error panel when it fails. Each change
 * of selection binds the subscription to the new item's progress; a failure starts a delay
 * routine, and only that routine shows the panel.
 */
#include "src/loading/experience_download_error.h"

#include "engine/content/type_builder.h"

#include "src/data/data_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void ExperienceDownloadError::Awake() {
  // A reference that is already assigned wins; the managers are asked only when there is none.
  if (!experienceSelectedData && Managers::HasInitialised(world())) {
    if (DataManager* data = Managers::Data(world())) experienceSelectedData = data->esData;
  }
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData> item) { OnExperienceChanged(item); });
  }
  SetShown(false);
}

void ExperienceDownloadError::SetShown(bool shown) {
  if (content) content->SetActive(shown);
}

void ExperienceDownloadError::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  // Ends a pending delay, which would otherwise show the previous experience's failure over the
  // new selection.
  StopAllRoutines();
  SetShown(false);
  subscription_.Bind(item ? item->loaderProgress : engine::Ref<LoaderProgress>(),
                     {.started = [this] { SetShown(false); },
                      .completed = [this] { subscription_.Clear(); },
                      .failed =
                          [this] {
                            // A failure that arrives while the component is inactive or disabled
                            // is dropped, not shown later.
                            if (isActiveAndEnabled()) StartRoutine(RoutineShowAfterDelay());
                          }});
}

engine::Routine ExperienceDownloadError::RoutineShowAfterDelay() {
  // Without delayTime the wait is zero seconds.
  co_await engine::WaitForSeconds(delayTime ? delayTime->Value : 0.0f);
  SetShown(true);
}

void ExperienceDownloadError::Describe(engine::TypeBuilder<ExperienceDownloadError>& t) {
  t.field("content", &ExperienceDownloadError::content)
      .field("experienceSelectedData", &ExperienceDownloadError::experienceSelectedData)
      .field("delayTime", &ExperienceDownloadError::delayTime);
}

}  // namespace lumora

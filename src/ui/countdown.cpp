/*
 * Shows the time left until a locked experience opens. Selecting an experience looks up its
 * record: if it is not yet available, its unlock date is stored and the group is shown; otherwise
 * the group is hidden. While the group is visible, Update subtracts the current time from that
 * date and hands the parts to the four sections as targets.
 */
#include "src/ui/countdown.h"

#include <algorithm>

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"

namespace lumora {

void Countdown::Awake() {
  GroupFader::Awake();
  // Once the managers are initialised, their data assets replace the authored ones; a null asset
  // there leaves the authored one in place.
  if (Managers::HasInitialised(world())) {
    if (auto* data = Managers::Get<DataManager>(world())) {
      if (data->esData) experienceSelectedData = data->esData;
      if (data->appData) appData = data->appData;
    }
  }
  if (experienceSelectedData) {
    // Listen removes both when the widget is destroyed.
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData> item) { HandleExperienceChanged(item); });
    Listen(experienceSelectedData->OnExperienceDeselected(),
           [this] { HandleExperienceDeselected(); });
  }
  Reset();
}

// Sections are optional, so unset ones are skipped. The plain function pointer accepts only
// lambdas without captures.
void Countdown::ForEachSection(void (*apply)(CountdownSection&)) {
  for (const auto* section : {&daysSection, &hoursSection, &minutesSection, &secondsSection}) {
    if (*section) apply(**section);
  }
}

void Countdown::Reset() {
  ForEachSection([](CountdownSection& s) { s.ResetValues(); });
}

void Countdown::HandleExperienceChanged(const engine::Ref<ExperienceItemData>& item) {
  if (item && appData) {
    const ExperienceData record = appData->GetExperienceDataForAddress(item->address);
    if (!record.available) {
      // Stored before Show, so the widget does not appear with the date of the experience chosen
      // earlier.
      unlockDate = record.unlockDate;
      Show();
      return;
    }
  }
  Hide();
}

void Countdown::SetTargets(int days, int hours, int minutes, int seconds) {
  if (daysSection) daysSection->SetTargetValue(days);
  if (hoursSection) hoursSection->SetTargetValue(hours);
  if (minutesSection) minutesSection->SetTargetValue(minutes);
  if (secondsSection) secondsSection->SetTargetValue(seconds);
}

void Countdown::Update() {
  if (!canvasGroup || canvasGroup->alpha <= 0.0f) return;
  engine::WallClock* clock = engine::GetService<engine::WallClock>(world());
  // The system clock stands in when the world has no WallClock service.
  engine::SystemWallClock system;
  const engine::DateTime now =
      engine::DateTime::FromUnixSecondsLocal(clock ? clock->UnixSeconds() : system.UnixSeconds());
  const engine::TimeSpan remaining = unlockDate - now;
  // Once the date has passed, all four targets are zero instead of parts of a negative span.
  if (remaining.ticks < 0) {
    SetTargets(0, 0, 0, 0);
    return;
  }
  // Days beyond an int's range cannot be shown anyway.
  const auto days = static_cast<int>(std::min<std::int64_t>(remaining.Days(), 999999));
  // With 93784 seconds left, the targets are 1 day, 2 hours, 3 minutes and 4 seconds.
  SetTargets(days, remaining.Hours(), remaining.Minutes(), remaining.Seconds());
}

void Countdown::Describe(engine::TypeBuilder<Countdown>& t) {
  t.base<GroupFader>()
      .field("experienceSelectedData", &Countdown::experienceSelectedData)
      .field("appData", &Countdown::appData)
      .field("daysSection", &Countdown::daysSection)
      .field("hoursSection", &Countdown::hoursSection)
      .field("minutesSection", &Countdown::minutesSection)
      .field("secondsSection", &Countdown::secondsSection)
      .method("Reset", &Countdown::Reset);
}

}  // namespace lumora

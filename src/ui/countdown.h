#pragma once

#include "engine/core/ref.h"
#include "engine/text/date_time.h"
#include "src/data/app_data.h"
#include "src/data/experience_selected_data.h"
#include "src/ui/countdown_section.h"
#include "src/ui/group_fader.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Over the carousel's card of an experience that has not opened yet: the days, hours, minutes
// and seconds left until its unlock date, each number rolling towards its new value.
class Countdown : public GroupFader {
 public:
  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AppData> appData;
  engine::Ref<CountdownSection> daysSection;
  engine::Ref<CountdownSection> hoursSection;
  engine::Ref<CountdownSection> minutesSection;
  engine::Ref<CountdownSection> secondsSection;
  engine::DateTime unlockDate;

  void Reset();
  void HandleExperienceChanged(const engine::Ref<ExperienceItemData>& item);
  void HandleExperienceDeselected() { Hide(); }

  void Awake() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<Countdown>& t);

 private:
  void ForEachSection(void (*apply)(CountdownSection&));
  void SetTargets(int days, int hours, int minutes, int seconds);
};

}  // namespace lumora
